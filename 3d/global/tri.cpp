// TRI: the filled triangle and its clip rectangle.
//
// Fill rule. After sorting the vertices by y (top, middle, bottom), the rows
// filled are top + 1 .. bottom: the top vertex's row is never filled, so a
// triangle whose three vertices share one row fills nothing. On row
// top + k the long edge (top to bottom) lies at x1 + round(s13 * k); in the
// upper part (k <= d12) the other edge is top to middle, x1 + round(s12 * k),
// and the middle vertex's row belongs to it, reaching exactly x2; below it
// the other edge is middle to bottom, x2 + round(s23 * (k - d12)). Each span
// includes both edge columns. An edge of height 0 is never stepped, so its
// slope is never used. Rounding is to nearest with halves to even, on the
// product of the stored double slope and k in extended precision, worked out
// in integers (tri_math.h) so that every processor fills the same pixels.
//
// Clipping: the clip rectangle is first met with the frame (rows 0..199,
// columns 0..319), so a view reaching above the frame (the form's object view
// starts at row -19) never writes outside it; then every row is clipped.
#include <algorithm>
#include <cstring>
#include <utility>

#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "3d/global/tri_math.h"

int32_t ClipL, ClipT, ClipR, ClipB;

namespace {

// A vertex as GTri sorts it.
struct Vertex {
  int64_t x, y;
};

// The clip rectangle met with the frame, for the call in progress.
struct Rect {
  int64_t top, bottom, left, right;
};

// An edge's slope, divided in extended precision and stored as a double,
// taken apart once for the steps of its rows.
TriSlopeParts Slope(int64_t dx, int64_t dy) { return TriSlopeSplit(TriSlopeInline(dx, dy)); }

// An edge of a triangle less than 2^11 rows tall, stepped exactly in 64
// bits: its slope is mantissa x 2^-shift with 0 < shift < 64, and the
// product with any row number k below 2^11 fits in 64 bits (tri_math.h).
struct ShortEdge {
  uint64_t mantissa, rest, half;
  int shift;
  bool negative;
};

// |dx| < 2^33 and 0 < dy < 2^11: the slope is one division of doubles (see
// TriSlopeInline), a normal double between 2^-11 and 2^33 or zero.
ShortEdge Short(int64_t dx, int64_t dy) {
  const double slope = static_cast<double>(dx) / static_cast<double>(dy);
  uint64_t bits;
  std::memcpy(&bits, &slope, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  ShortEdge e{};
  e.negative = (bits >> 63) != 0;
  e.shift = field == 0 ? 1 : 1075 - field;
  e.mantissa = field == 0 ? 0 : (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  e.rest = (uint64_t{1} << e.shift) - 1;
  e.half = uint64_t{1} << (e.shift - 1);
  return e;
}

// round(slope x k), halves to even: TriStepInline for these edges.
inline int64_t Step(const ShortEdge& e, int64_t k) {
  const uint64_t product = e.mantissa * static_cast<uint64_t>(k);
  const uint64_t kept = product >> e.shift, rest = product & e.rest;
  const uint64_t whole = kept + (rest > e.half || (rest == e.half && (kept & 1) != 0));
  return e.negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
}

// One row's span between the edge columns a and b, clipped to the rectangle.
inline void FillRow(const Rect& r, int64_t y, int64_t a, int64_t b, uint8_t colour) {
  if (y < r.top || y > r.bottom) return;
  int64_t left = a, right = b;
  if (left > right) std::swap(left, right);
  if (left < r.left) left = r.left;
  if (right > r.right) right = r.right;
  if (left > right) return;  // the row lies wholly beside the rectangle
  int64_t row = y * ScrnWdth;
  DispLine(colour, static_cast<int32_t>(row + left), static_cast<int32_t>(row + right));
}

// The rows of both parts, with edges of either kind.
template <typename EdgeT, typename StepFn>
void FillParts(const Rect& r, const Vertex& a, const Vertex& b, const Vertex& c, EdgeT s12,
               EdgeT s13, EdgeT s23, StepFn step, uint8_t colour) {
  const int64_t d12 = b.y - a.y, d13 = c.y - a.y;
  // Only rows inside the rectangle are stepped: k runs over the rows
  // a.y + k that can be filled, from the bottom up.
  const int64_t kTop = std::max<int64_t>(1, r.top - a.y);
  if (d12 > 0) {
    for (int64_t k = std::min(d12, r.bottom - a.y); k >= kTop; --k) {
      FillRow(r, a.y + k, a.x + step(s12, k), a.x + step(s13, k), colour);
    }
  }
  if (d13 > d12) {
    const int64_t kLow = std::max(kTop, d12 + 1);
    for (int64_t k = std::min(d13, r.bottom - a.y); k >= kLow; --k) {
      FillRow(r, a.y + k, a.x + step(s13, k), b.x + step(s23, k - d12), colour);
    }
  }
}

Rect FrameClip() {
  return {std::max<int64_t>(ClipT, 0), std::min<int64_t>(ClipB, kFrameHeight - 1),
          std::max<int64_t>(ClipL, 0), std::min<int64_t>(ClipR, kFrameWidth - 1)};
}

}  // namespace

void GTri(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
          int16_t colour) {
  const Rect r = FrameClip();

  // Wholly beyond one edge of the rectangle: nothing to do.
  if (y1 < r.top && y2 < r.top && y3 < r.top) return;
  if (y1 > r.bottom && y2 > r.bottom && y3 > r.bottom) return;
  if (x1 < r.left && x2 < r.left && x3 < r.left) return;
  if (x1 > r.right && x2 > r.right && x3 > r.right) return;

  // Three compare-exchanges put the vertices in order of y.
  Vertex a{x1, y1}, b{x2, y2}, c{x3, y3};
  if (a.y > b.y) std::swap(a, b);
  if (a.y > c.y) std::swap(a, c);
  if (b.y > c.y) std::swap(b, c);

  const uint8_t index = static_cast<uint8_t>(colour);
  const int64_t d12 = b.y - a.y, d13 = c.y - a.y, d23 = c.y - b.y;
  if (d13 == 0) return;  // one row: nothing is filled
  // An edge of height 0 is never stepped; its slope is not made.
  if (d13 < 2048) {
    const ShortEdge none{};
    FillParts(r, a, b, c, d12 > 0 ? Short(b.x - a.x, d12) : none, Short(c.x - a.x, d13),
              d23 > 0 ? Short(c.x - b.x, d23) : none,
              [](const ShortEdge& e, int64_t k) { return Step(e, k); }, index);
  } else {
    const TriSlopeParts none{};
    FillParts(r, a, b, c, d12 > 0 ? Slope(b.x - a.x, d12) : none, Slope(c.x - a.x, d13),
              d23 > 0 ? Slope(c.x - b.x, d23) : none,
              [](const TriSlopeParts& e, int64_t k) { return TriStepInline(e, k); }, index);
  }
}
