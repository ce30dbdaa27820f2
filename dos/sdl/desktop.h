// What the window asks of the desktop it is on.
#pragma once
#include <SDL.h>

namespace dos {

// Whether a window manager runs that makes windows full screen when asked.
// On X11 without one (a bare server, a kiosk) nothing acts on SDL's request,
// so the window makes itself full screen by covering the display. True on
// other systems, which do it themselves.
bool desktop_has_window_manager(SDL_Window* window);

}  // namespace dos
