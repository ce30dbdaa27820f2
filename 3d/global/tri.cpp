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
int64_t RowTop, RowBottom, ColLeft, ColRight;

// An edge's slope, divided in extended precision and stored as a double,
// taken apart once for the steps of its rows.
TriSlopeParts Slope(int64_t dx, int64_t dy) { return TriSlopeSplit(TriSlopeInline(dx, dy)); }

// One row's span between the edge columns a and b, clipped to the rectangle.
void FillRow(int64_t y, int64_t a, int64_t b, uint8_t colour) {
  if (y < RowTop || y > RowBottom) return;
  int64_t left = a, right = b;
  if (left > right) std::swap(left, right);
  if (left < ColLeft) left = ColLeft;
  if (right > ColRight) right = ColRight;
  if (left > right) return;  // the row lies wholly beside the rectangle
  int64_t row = y * ScrnWdth;
  DispLine(colour, static_cast<int32_t>(row + left), static_cast<int32_t>(row + right));
}

}  // namespace

bool GTriMisses(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (y1 == y2 && y2 == y3) return true;
  const int64_t top = std::max<int64_t>(ClipT, 0), bottom = std::min<int64_t>(ClipB, kFrameHeight - 1);
  const int64_t left = std::max<int64_t>(ClipL, 0), right = std::min<int64_t>(ClipR, kFrameWidth - 1);
  return (y1 < top && y2 < top && y3 < top) || (y1 > bottom && y2 > bottom && y3 > bottom) ||
         (x1 < left && x2 < left && x3 < left) || (x1 > right && x2 > right && x3 > right);
}

void GTri(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
          int16_t colour) {
  RowTop = std::max<int64_t>(ClipT, 0);
  RowBottom = std::min<int64_t>(ClipB, kFrameHeight - 1);
  ColLeft = std::max<int64_t>(ClipL, 0);
  ColRight = std::min<int64_t>(ClipR, kFrameWidth - 1);

  // Wholly beyond one edge of the rectangle: nothing to do.
  if (y1 < RowTop && y2 < RowTop && y3 < RowTop) return;
  if (y1 > RowBottom && y2 > RowBottom && y3 > RowBottom) return;
  if (x1 < ColLeft && x2 < ColLeft && x3 < ColLeft) return;
  if (x1 > ColRight && x2 > ColRight && x3 > ColRight) return;

  // Three compare-exchanges put the vertices in order of y.
  Vertex a{x1, y1}, b{x2, y2}, c{x3, y3};
  if (a.y > b.y) std::swap(a, b);
  if (a.y > c.y) std::swap(a, c);
  if (b.y > c.y) std::swap(b, c);

  const uint8_t index = static_cast<uint8_t>(colour);
  const int64_t d12 = b.y - a.y;
  const int64_t d13 = c.y - a.y;

  // Only rows inside the rectangle are stepped: k runs over the rows
  // a.y + k that can be filled, from the bottom up.
  const int64_t kTop = std::max<int64_t>(1, RowTop - a.y);

  // The long edge's slope serves both parts.
  if (d13 == 0) return;
  const TriSlopeParts s13 = Slope(c.x - a.x, d13);
  if (d12 > 0) {
    const TriSlopeParts s12 = Slope(b.x - a.x, d12);
    for (int64_t k = std::min(d12, RowBottom - a.y); k >= kTop; --k) {
      FillRow(a.y + k, a.x + TriStepInline(s12, k), a.x + TriStepInline(s13, k), index);
    }
  }
  if (d13 > d12) {
    const TriSlopeParts s23 = Slope(c.x - b.x, c.y - b.y);
    const int64_t kLow = std::max(kTop, d12 + 1);
    for (int64_t k = std::min(d13, RowBottom - a.y); k >= kLow; --k) {
      FillRow(a.y + k, a.x + TriStepInline(s13, k), b.x + TriStepInline(s23, k - d12), index);
    }
  }
}
