// GLIBLOW: lines and box outlines.
//
// Line rule. The line steps one pixel a step along its longer axis, with an
// error accumulator for the shorter one that starts at 0 and is tested after
// each addition. Mostly horizontal (|dx| >= |dy|, a single point included):
// |dx| + 1 pixels, pixel i at (x1 + i * sdx, y1 + sdy * floor((i + 1) * |dy| /
// |dx|)), so both end points are set when |dy| < |dx|. Mostly vertical:
// |dy| pixels, pixel i at (x1 + sdx * floor((i + 1) * |dx| / |dy|),
// y1 + i * sdy): the line stops one row short of y2. Every pixel is clipped
// on its own to the graphics clip rectangle, and by PutPixel to the frame.
#include <cstdint>

#include "3d/global/glib_low.h"
#include "3d/global/tri.h"

namespace {

int16_t Sign(int16_t v) { return static_cast<int16_t>(v > 0 ? 1 : (v < 0 ? -1 : 0)); }

void Plot(int16_t px, int16_t py, uint8_t colour) {
  if (px < GClipL || px > GClipR || py < GClipT || py > GClipB) return;
  PutPixel(px, py, colour);
}

}  // namespace

void GLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
  const uint8_t index = static_cast<uint8_t>(color);
  const int16_t dx = static_cast<int16_t>(x2 - x1);
  const int16_t dy = static_cast<int16_t>(y2 - y1);
  const int16_t sdx = Sign(dx);
  const int16_t sdy = Sign(dy);
  const int16_t dxabs = static_cast<int16_t>(dx * sdx);
  const int16_t dyabs = static_cast<int16_t>(dy * sdy);
  int16_t x = 0, y = 0;
  int16_t px = x1, py = y1;
  if (dxabs >= dyabs) {
    for (int16_t i = 0; i <= dxabs; i = static_cast<int16_t>(i + 1)) {
      y = static_cast<int16_t>(y + dyabs);
      if (y >= dxabs) {
        y = static_cast<int16_t>(y - dxabs);
        py = static_cast<int16_t>(py + sdy);
      }
      Plot(px, py, index);
      px = static_cast<int16_t>(px + sdx);
      if (i == INT16_MAX) break;
    }
  } else {
    for (int16_t i = 0; i < dyabs; i = static_cast<int16_t>(i + 1)) {
      x = static_cast<int16_t>(x + dxabs);
      if (x >= dyabs) {
        x = static_cast<int16_t>(x - dyabs);
        px = static_cast<int16_t>(px + sdx);
      }
      Plot(px, py, index);
      py = static_cast<int16_t>(py + sdy);
    }
  }
}

void GBox(int16_t PLeft, int16_t PTop, int16_t PRight, int16_t PBottom, int16_t PColor) {
  GLine(PLeft, PTop, PRight, PTop, PColor);        // top side
  GLine(PLeft, PBottom, PRight, PBottom, PColor);  // bottom side
  GLine(PLeft, PTop, PLeft, PBottom, PColor);      // left side, stops a row short
  GLine(PRight, PTop, PRight, PBottom, PColor);    // right side, stops a row short
}
