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
//
// A front end's own heavy part that not every run of it needs (the
// terminal's symbols, which bring libchafa with GLib) is a module of its own
// too, PART.so in the folder of the front end's name beside the front end's
// module, opened when first asked for; in a build without modules it is
// linked in. Either way it registers itself with a FrontEndPartRegistration.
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

// What a part gives its front end: a function the front end casts back to
// the part's own type.
using FrontEndPart = void (*)();
void register_front_end_part(const std::string& front_end, const std::string& part,
                             FrontEndPart entry);
struct FrontEndPartRegistration {
  FrontEndPartRegistration(const char* front_end, const char* part, FrontEndPart entry) {
    register_front_end_part(front_end, part, entry);
  }
};
// The part, its module opened on the first call; null with one line in
// *error when it is not there or does not open (later calls answer the
// same). Any thread may ask.
FrontEndPart front_end_part(const std::string& front_end, const std::string& part,
                            std::string* error);

}  // namespace dos
