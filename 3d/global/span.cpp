// The span fill and the plot helper: the only code that writes bytes of the
// frame. Both tell the frame watch and the record of the screen's words
// (dos/screen_words.h) what they write. Triangles, boxes, lines and text
// reach the frame through these two, so keeping every write inside the
// frame's 64,000 bytes is done here alone.
#include <cstring>

#include "3d/global/frame_watch.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"

// WatchFrame's (a test or a check that looks at every span): null when none.
const FrameWatch* FrameWatchInForce = nullptr;

void WatchFrame(const FrameWatch* watch) { FrameWatchInForce = watch; }

// DispLine is written out in tri.h.

void FillBytes(uint8_t* p, uint8_t colour, size_t n) { std::memset(p, colour, n); }

void PutPixel(int32_t x, int32_t y, uint8_t colour) {
  if (Frame == nullptr) return;
  if (x < 0 || x >= kFrameWidth || y < 0 || y >= kFrameHeight) return;
  const int32_t at = y * kFrameWidth + x;
  Frame[at] = colour;
  if (FrameWatchInForce != nullptr) FrameWatchInForce->span(colour, at, at);
  dos::screen_words_note_write(at, at);
}
