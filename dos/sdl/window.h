// The window front end (SDL2), registered as "window". Built when SDL2 is
// available; otherwise a stand-in of that name says the build has none.
#pragma once
#include <memory>

#include "dos/front_end.h"
#include "dos/host/settings.h"
#include "dos/front_end_settings/window_settings.h"

namespace dos {

// The window for these settings, or null with one line on standard error
// when no window can be opened (the run then ends with status 2).
std::unique_ptr<FrontEnd> make_window_front_end(const WindowSettings& settings,
                                                FrontEndStart start);

}  // namespace dos
