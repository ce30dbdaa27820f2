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
  // store of last - first + 1 colour bytes. The short spans of small
  // triangles are stored in place, as a few stores that may overlap.
  uint8_t* p = Frame + first;
  const size_t n = static_cast<size_t>(last - first + 1);
  if (n <= 16) {
    const uint64_t eight = 0x0101010101010101ull * colour;
    if (n >= 8) {
      std::memcpy(p, &eight, 8);
      std::memcpy(p + n - 8, &eight, 8);
    } else if (n >= 4) {
      std::memcpy(p, &eight, 4);
      std::memcpy(p + n - 4, &eight, 4);
    } else {
      p[0] = colour;
      p[n / 2] = colour;
      p[n - 1] = colour;
    }
    return;
  }
  std::memset(p, colour, n);
}

void PutPixel(int32_t x, int32_t y, uint8_t colour) {
  if (Frame == nullptr) return;
  if (x < 0 || x >= kFrameWidth || y < 0 || y >= kFrameHeight) return;
  Frame[y * kFrameWidth + x] = colour;
  if (Watch != nullptr) Watch->span(colour, y * kFrameWidth + x, y * kFrameWidth + x);
}
