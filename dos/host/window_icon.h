// The icon a window front end gives its window: the program's own, set by
// its main before the run (none by default: the desktop's).
#pragma once
#include <cstdint>

namespace dos {

struct WindowIcon {
  const uint8_t* rgba = nullptr;  // size x size pixels, 4 bytes each, rows top first
  int size = 0;
};

void set_window_icon(const WindowIcon& icon);
const WindowIcon& window_icon();

}  // namespace dos
