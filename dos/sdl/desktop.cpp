// The window manager check, through Xlib where SDL runs on X11, and the
// words for a display that did not open.
#include "dos/sdl/desktop.h"

#include <SDL_syswm.h>

#if defined(ZENTAR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace dos {

#if defined(ZENTAR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

// A window named by the check property may be gone: its error is expected.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window that a window's _NET_SUPPORTING_WM_CHECK names, or 0.
::Window CheckWindow(Display* display, ::Window window, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data != nullptr)
    named = *reinterpret_cast<::Window*>(data);
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

bool desktop_has_window_manager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A compliant manager names its own check window on the root window and
  // on that window itself; a stale property from one that has gone does not.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  XSync(display, False);
  auto* previous = XSetErrorHandler(IgnoreError);
  const ::Window named = CheckWindow(display, DefaultRootWindow(display), check);
  const bool running = named != 0 && CheckWindow(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(previous);
  return running;
}

#else

bool desktop_has_window_manager(SDL_Window*) { return true; }

#endif

namespace {

bool Set(const char* variable) { return variable != nullptr && *variable != 0; }

}  // namespace

std::string no_display_words(const char* display, const char* wayland_display,
                             const char* video_driver, const std::string& sdl_error) {
  std::string words;
  if (Set(video_driver))
    words = "SDL_VIDEODRIVER=" + std::string(video_driver) + " opened no display";
  else if (!Set(display) && !Set(wayland_display))
    words = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  else if (Set(display) && Set(wayland_display))
    words = "neither the Wayland display " + std::string(wayland_display) + " nor the X display " +
            display + " could be opened";
  else if (Set(display))
    words = "the X display " + std::string(display) + " could not be opened";
  else
    words = "the Wayland display " + std::string(wayland_display) + " could not be opened";
  if (!sdl_error.empty()) words += "; SDL: " + sdl_error;
  return words;
}

}  // namespace dos
