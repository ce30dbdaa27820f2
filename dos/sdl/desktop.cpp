// The window manager check, through Xlib where SDL runs on X11, and the
// words for a display that did not open.
#include "dos/sdl/desktop.h"

#include <SDL_syswm.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

namespace {

// Whether the X server offers the direct rendering a graphics driver gives.
bool X11DirectRendering(Display* display) {
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
  return false;
}

// The X display of the window, or null when it is on another system.
Display* X11Display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

}  // namespace

#else

bool desktop_has_window_manager(SDL_Window*) { return true; }

#endif

namespace {

// A render node: a graphics driver that OpenGL can draw through.
bool HasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// LIBGL_ALWAYS_SOFTWARE read as Mesa reads it: 1, true or yes.
bool SoftwareAsked() {
  const char* asked = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (asked == nullptr) return false;
  std::string value(asked);
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value == "1" || value == "true" || value == "yes" || value == "y";
}

}  // namespace

bool desktop_draws_gl_on_processor(SDL_Window* window) {
  if (SoftwareAsked()) return true;
#if defined(ZENTAR_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  if (Display* display = X11Display(window)) return !X11DirectRendering(display);
#endif
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool linux_display =
      driver != nullptr && (std::string(driver) == "wayland" || std::string(driver) == "kmsdrm" ||
                            std::string(driver) == "x11");
  (void)window;
  return linux_display && !HasRenderNode();
}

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
