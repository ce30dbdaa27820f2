// Front ends built as modules. A front end whose libraries are heavy (the
// window's SDL with X11, Wayland, D-Bus and sound; the terminal's chafa with
// GLib) is a shared module that a run opens only when it chooses that front
// end, so that any other run never loads those libraries. Opening the module
// runs its FrontEndRegistration, which registers it as if it were built in.
//
// Front end NAME's module is NAME.so in the module folder, looked for
// relative to the running program: lib/zentar/modules beside it (a build),
// then ../lib/zentar/modules (an install, the program in bin/), so that a
// moved install still finds its own.
#pragma once
#include <string>
#include <vector>

namespace dos {

// The folders looked in, in order.
std::vector<std::string> front_end_module_dirs();
// The names of the front ends whose modules are there, in order, once each.
std::vector<std::string> front_end_module_names();
// The module file of front end NAME, or "" when there is none.
std::string front_end_module_path(const std::string& name);
// Opens NAME's module once (later calls answer as the first did). False with
// one line in *error when there is no module of that name or it cannot be
// opened.
bool open_front_end_module(const std::string& name, std::string* error);

}  // namespace dos
