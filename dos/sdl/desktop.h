// What the window asks of the desktop it is on.
#pragma once
#include <SDL.h>

#include <string>

namespace dos {

// Whether a window manager runs that makes windows full screen when asked.
// On X11 without one (a bare server, a kiosk) nothing acts on SDL's request,
// so the window makes itself full screen by covering the display. True on
// other systems, which do it themselves.
bool desktop_has_window_manager(SDL_Window* window);

// Whether OpenGL on this display would be drawn by the processor (Mesa's
// llvmpipe): on X11 a server that offers no direct rendering (neither DRI3,
// DRI2 nor NVIDIA's GLX; a virtual server such as Xvfb), elsewhere a machine
// without a render node (/dev/dri/renderD*), or where LIBGL_ALWAYS_SOFTWARE
// asks for it. Asked of the window, not of OpenGL, which it does not load.
bool desktop_draws_gl_on_processor(SDL_Window* window);

// Why no window opened, in plain words from the display variables (null:
// unset), then SDL's own words: "neither DISPLAY nor WAYLAND_DISPLAY is set;
// SDL: x11,KMSDRM not available".
std::string no_display_words(const char* display, const char* wayland_display,
                             const char* video_driver, const std::string& sdl_error);

}  // namespace dos
