// The window front end, built when SDL2 is available (dos/sdl); otherwise a
// stand-in that says so.
#pragma once
#include <memory>

#include "dos/front_end.h"
#include "dos/run.h"

namespace dos {

// The window front end for these options, or null with one line on standard
// error when no window can be opened (the caller exits with status 2).
std::unique_ptr<FrontEnd> make_window_front_end(const Options& options);

}  // namespace dos
