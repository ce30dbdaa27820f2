// TRI: the span fills, the only code that writes bytes of the frame, and the
// filled triangle with its clip rectangle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "3d/global/frame_watch.h"
#include "3d/global/glib_low.h"
#include "dos/screen_words.h"

// The triangle clip rectangle, inclusive; set only by SetView.
extern int32_t ClipL, ClipT, ClipR, ClipB;

// Fills frame offsets first .. last (both included) with colour. A span with
// last = first - 1 stores nothing. Spans outside the frame's 64,000 bytes are
// cut to it; nothing is written without a frame. (Written out below: the
// triangle filler makes a span for every row.)
inline void DispLine(uint8_t colour, int32_t first, int32_t last);
// Sets one pixel when (x, y) lies inside the frame; the plot helper of lines,
// text and the light marker.
void PutPixel(int32_t x, int32_t y, uint8_t colour);
// Fills the triangle, vertices in any order, clipped to ClipL..ClipB and to
// the frame.
void GTri(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int16_t colour);

// A corner of a triangle waiting to be filled: its column and row, laid out
// as the renderer's projected points are.
struct TriCorner {
  int16_t x, y;
};
// Triangles waiting to be filled, in the order of drawing: GTri's arguments
// as columns, so that GTris sets up four at a time.
struct TriangleColumns {
  std::vector<TriCorner> a, b, c;
  std::vector<int16_t> colour;
  // Room for count triangles and the rest of their last group of four.
  void Reserve(size_t count);
};
// Fills the first count triangles in order, each exactly as GTri would: the
// same bytes end in the frame. Many small triangles cost much less this way
// (the renderer's faces are a few pixels each).
void GTris(const TriangleColumns& triangles, size_t count);

// DispLine's store, for a span already known to lie in the frame that there
// is: 0 <= first <= last < kFrameBytes (the triangle filler's rows).
inline void FillSpan(uint8_t colour, int32_t first, int32_t last);
// FillSpan's store itself, unwatched: n bytes (0 allowed) of `eight` (the
// colour in every byte) at p, where the 8 bytes from p lie in the frame.
inline void StoreSpan(uint8_t* p, size_t n, uint64_t eight);
// memset, kept out of line: knowing that a row is at most 320 bytes, compilers
// put a string instruction in its place that fills such rows at half the
// library's speed.
void FillBytes(uint8_t* p, uint8_t colour, size_t n);

inline void DispLine(uint8_t colour, int32_t first, int32_t last) {
  if (Frame == nullptr) return;
  if (first < 0) first = 0;
  if (last > kFrameBytes - 1) last = kFrameBytes - 1;
  if (last < first) return;
  FillSpan(colour, first, last);
}

// The bytes of a word that lie first in memory, n of them (0 to 8): a
// look-up, which costs less than the shifts that make it.
constexpr uint64_t FirstBytesOf(int n) {
  const int half = 4 * n;  // two shifts: 64 at once is undefined
  return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ((uint64_t{1} << half) << half) - 1
                                                   : ~((~0ull >> half) >> half);
}
inline constexpr uint64_t kFirstBytes[9] = {FirstBytesOf(0), FirstBytesOf(1), FirstBytesOf(2),
                                            FirstBytesOf(3), FirstBytesOf(4), FirstBytesOf(5),
                                            FirstBytesOf(6), FirstBytesOf(7), FirstBytesOf(8)};

inline void StoreSpan(uint8_t* p, size_t n, uint64_t eight) {
  // The short spans of small triangles are stored in place. Up to 8 bytes
  // are one read, merge and write of 8 bytes: the bytes beside the span are
  // written back as they were, and no jump depends on the span's length,
  // which comes at random. Up to 16, two stores that may overlap; longer
  // ones are a fill.
  if (n <= 8) {
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    bytes = (bytes & ~kFirstBytes[n]) | (eight & kFirstBytes[n]);
    std::memcpy(p, &bytes, 8);
  } else if (n <= 16) {
    std::memcpy(p, &eight, 8);
    std::memcpy(p + n - 8, &eight, 8);
  } else {
    FillBytes(p, static_cast<uint8_t>(eight), n);
  }
}

inline void FillSpan(uint8_t colour, int32_t first, int32_t last) {
  if (const FrameWatch* watch = FrameWatcher()) watch->span(colour, first, last);
  dos::screen_words_note_write(first, last);
  uint8_t* p = Frame + first;
  const size_t n = static_cast<size_t>(last - first + 1);
  if (first <= kFrameBytes - 8) {
    StoreSpan(p, n, 0x0101010101010101ull * colour);
    return;
  }
  // The frame's last 8 bytes: no word beyond the span may be touched.
  for (size_t i = 0; i < n; ++i) p[i] = colour;
}
