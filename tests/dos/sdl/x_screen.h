// What an X server shows, for the tests in a real X server.
#pragma once
#include <cstdint>
#include <string>

namespace xtest {

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// The place and size of the window with this id (as xdotool prints it) on
// display; false when it cannot be read.
bool window_geometry(const std::string& display, const std::string& id, Geometry* geometry);

// The root window's pixel at (x, y) as 0xRRGGBB; -1 when it cannot be read.
long screen_pixel(const std::string& display, int x, int y);

// Asks the window with this id to close, as a window manager's close button
// does (WM_PROTOCOLS with WM_DELETE_WINDOW); false when it cannot be sent.
bool ask_window_to_close(const std::string& display, const std::string& id);

}  // namespace xtest
