// Xlib for the tests in a real X server: its own connection, opened and
// closed for each question.
#include "tests/window/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace xtest {

// Answers where a window lies on the screen and how large it is, or what colour one pixel has,
// with false or -1 when the display does not open.
bool window_geometry(const std::string& display, const std::string& id, Geometry* geometry) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  const ::Window window = std::strtoul(id.c_str(), nullptr, 0);
  XWindowAttributes a;
  ::Window child = 0;
  int x = 0, y = 0;
  // The attributes' own x and y count from the parent window, so the window's corner 0,0 is
  // translated to the root instead.
  const bool ok = XGetWindowAttributes(d, window, &a) != 0 &&
                  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  if (ok) *geometry = {x, y, a.width, a.height};
  XCloseDisplay(d);
  return ok;
}

long screen_pixel(const std::string& display, int x, int y) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return -1;
  long pixel = -1;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image != nullptr) {
    // Keeping 24 bits leaves a read pixel distinct from -1.
    pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return pixel;
}

}  // namespace xtest
