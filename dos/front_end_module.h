// Front ends built as modules: a front end whose libraries are heavy (the
// window's SDL with X11, Wayland, D-Bus and sound; the terminal's) is a
// shared module, opened only when a run chooses it, so that a run with
// another front end never loads those libraries. Opening the module runs its
// static registration, which registers the front end with the host.
//
// The module of front end NAME is NAME.so in the module folder: lib/zentar
// beside the program in a build, ../lib/zentar from bin/ in an install.
#pragma once
#include <string>
#include <vector>

namespace dos {

// The folders looked in, in order.
std::vector<std::string> front_end_module_dirs();

// Opens NAME's module (once; later calls answer as the first did). False
// with one line in *error when no module of that name can be opened.
bool open_front_end_module(const std::string& name, std::string* error);

}  // namespace dos
