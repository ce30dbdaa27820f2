// The shown picture: video memory and the driver's pointer over it.
#include "dos/shown_picture.h"

#include <cstring>

#include "dos/mouse_driver.h"
#include "dos/vga.h"

namespace dos {

// Lays the pointer arrow over a copy of video memory, one byte a pixel, so the source picture
// keeps its own pixels unless the caller passes one buffer for both.
const char* const kPointerShape[kPointerHeight] = {
    "#.........", "##........", "#o#.......", "#oo#......", "#ooo#.....", "#oooo#....",
    "#ooooo#...", "#oooooo#..", "#ooooooo#.", "#oooooo###", "#oo#oo#...", "#o#.#oo#..",
    "##..#oo#..", "#....#oo#.", ".....#oo#.", "......##..",
};

void draw_pointer(uint8_t* picture, int x, int y) {
  for (int r = 0; r < kPointerHeight; ++r) {
    const int py = y + r;
    // Clipping is by row, then by dot: with x at 315, columns 0 to 4 can be drawn and the rest are
    // skipped instead of wrapping onto the next row.
    if (py < 0 || py >= kVgaHeight) continue;
    for (int c = 0; c < kPointerWidth; ++c) {
      const int px = x + c;
      const char dot = kPointerShape[r][c];
      if (dot == '.' || px < 0 || px >= kVgaWidth) continue;
      picture[py * kVgaWidth + px] = dot == '#' ? kPointerOutline : kPointerFill;
    }
  }
}

void compose_shown_picture(const uint8_t* video, uint8_t* out) {
  if (out != video) std::memmove(out, video, kVgaBytes);
  if (mouse_pointer_shown()) draw_pointer(out, mouse_x() / mouse::kUnitsPerPixelAcross, mouse_y());
}

}  // namespace dos
