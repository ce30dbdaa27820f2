// The span fill and the plot helper: the only code that writes bytes of the
// frame. Triangles, boxes, lines and text reach the frame through these two,
// so keeping every write inside the frame's 64,000 bytes is done here alone.
#include <cstring>

#include "3d/global/frame_watch.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"

namespace {
const FrameWatch* Watch = nullptr;
}  // namespace

void WatchFrame(const FrameWatch* watch) { Watch = watch; }
const FrameWatch* FrameWatcher() { return Watch; }

void DispLine(uint8_t colour, int32_t first, int32_t last) {
  if (Frame == nullptr) return;
  if (first < 0) first = 0;
  if (last > kFrameBytes - 1) last = kFrameBytes - 1;
  if (last < first) return;
  if (Watch != nullptr) Watch->span(colour, first, last);
  // One odd byte, one 16-bit word, then 32-bit words: the same bytes as a
  // store of last - first + 1 colour bytes.
  std::memset(Frame + first, colour, static_cast<size_t>(last - first + 1));
}

void PutPixel(int32_t x, int32_t y, uint8_t colour) {
  if (Frame == nullptr) return;
  if (x < 0 || x >= kFrameWidth || y < 0 || y >= kFrameHeight) return;
  Frame[y * kFrameWidth + x] = colour;
  if (Watch != nullptr) Watch->span(colour, y * kFrameWidth + x, y * kFrameWidth + x);
}
