// Xlib for the tests in a real X server: its own connection, opened and
// closed for each question.
#include "tests/dos/sdl/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace xtest {
namespace {

// A window may be gone by the time it is asked about (the program re-creates
// or ends it); Xlib's default handler would then end the whole test process,
// leaving the program and its X server running. The asking call fails
// instead.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

Display* OpenDisplay(const std::string& display) {
  XSetErrorHandler(IgnoreXError);
  return XOpenDisplay(display.c_str());
}

}  // namespace

bool window_geometry(const std::string& display, const std::string& id, Geometry* geometry) {
  Display* d = OpenDisplay(display);
  if (d == nullptr) return false;
  const ::Window window = std::strtoul(id.c_str(), nullptr, 0);
  XWindowAttributes a;
  ::Window child = 0;
  int x = 0, y = 0;
  const bool ok = XGetWindowAttributes(d, window, &a) != 0 &&
                  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  if (ok) *geometry = {x, y, a.width, a.height};
  XCloseDisplay(d);
  return ok;
}

long screen_pixel(const std::string& display, int x, int y) {
  Display* d = OpenDisplay(display);
  if (d == nullptr) return -1;
  long pixel = -1;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image != nullptr) {
    pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return pixel;
}

bool ask_window_to_close(const std::string& display, const std::string& id) {
  Display* d = OpenDisplay(display);
  if (d == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(id.c_str(), nullptr, 0);
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, event.xclient.window, False, NoEventMask, &event) != 0;
  XFlush(d);
  XCloseDisplay(d);
  return sent;
}

}  // namespace xtest
