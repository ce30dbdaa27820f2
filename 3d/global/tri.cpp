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
// in integers (tri_math.h) so that every processor fills the same pixels;
// the steps of small edges come from a table made by that same arithmetic.
//
// Clipping: the clip rectangle is first met with the frame (rows 0..199,
// columns 0..319), so a view reaching above the frame (the form's object view
// starts at row -19) never writes outside it; then every row is clipped.
#include <algorithm>
#include <utility>
#include <vector>

#include "3d/global/double_lanes.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "3d/global/tri_math.h"

// The triangle filler's clip rectangle, the program's to set (the view window).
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

// One row's span between the edge columns a and b, clipped to the
// rectangle's columns; the row itself lies inside it (FillParts steps only
// such rows). The order of a and b and the clipping are worked out without
// jumps: the edges of small triangles cross at random. Kept inline in every
// row loop: a call per row would cost more than the row.
[[gnu::always_inline]] inline void FillRow(const Rect& r, int64_t y, int64_t a, int64_t b,
                                           uint8_t colour) {
  const int64_t below = (a - b) >> 63;     // all ones when a < b
  const int64_t apart = (a - b) & ~below;  // a - b when a > b, else 0
  const int64_t low = b + ((a - b) & below), high = b + apart;
  const int64_t left = low > r.left ? low : r.left;
  const int64_t right = high < r.right ? high : r.right;
  if (left > right) return;  // the row lies wholly beside the rectangle
  // Inside the frame's rows and columns, so inside its bytes (GTri has
  // seen that there is a frame).
  const int64_t row = y * ScrnWdth;
  FillSpan(colour, static_cast<int32_t>(row + left), static_cast<int32_t>(row + right));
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

// The steps of the small edges, worked out once by TriShortStep itself: for
// an edge dy < kSmallRows rows tall and |dx| < kSmallWidth columns wide,
// round(slope x k) for k = 0 .. dy, which lies within dx and so fits a byte.
// Most edges of an object's faces are that small, and a look-up costs less
// than the division and rounding it stands for. Height 0 is never stepped.
constexpr int kSmallRows = 16, kSmallWidth = 32;
constexpr int kSmallColumns = 2 * kSmallWidth - 1;
struct SmallSteps {
  int8_t step[kSmallRows][kSmallColumns][kSmallRows];
};
SmallSteps MakeSmallSteps() {
  SmallSteps t{};
  for (int dy = 1; dy < kSmallRows; ++dy) {
    for (int dx = 1 - kSmallWidth; dx < kSmallWidth; ++dx) {
      const TriShortEdge e = TriShortSlope(dx, dy);
      for (int k = 0; k <= dy; ++k) {
        t.step[dy][dx + kSmallWidth - 1][k] = static_cast<int8_t>(TriShortStep(e, k));
      }
    }
  }
  return t;
}
const SmallSteps kSmallSteps = MakeSmallSteps();

inline bool SmallWidth(int64_t dx) {
  return static_cast<uint64_t>(dx + kSmallWidth - 1) < static_cast<uint64_t>(kSmallColumns);
}
inline const int8_t* SmallEdge(int64_t dx, int64_t dy) {
  return kSmallSteps.step[dy][dx + kSmallWidth - 1];
}

// A vertex packed in one word, its row above its column, so that the sort
// of the corners exchanges words.
using Packed = uint64_t;
inline Packed Pack(int32_t x, int32_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32) | static_cast<uint32_t>(x);
}
inline int32_t RowOf(Packed v) { return static_cast<int32_t>(v >> 32); }
inline Vertex Unpack(Packed v) {
  return {static_cast<int32_t>(static_cast<uint32_t>(v)), RowOf(v)};
}

// Exchanges two vertices when the first lies lower, with a mask rather than
// a jump (which compilers make of a selection): the orders of a triangle's
// corners come at random.
inline void OrderPair(Packed& p, Packed& q) {
  const Packed swap = 0 - static_cast<Packed>(RowOf(p) > RowOf(q));
  const Packed exchanged = (p ^ q) & swap;
  p ^= exchanged;
  q ^= exchanged;
}

Rect FrameClip() {
  return {std::max<int64_t>(ClipT, 0), std::min<int64_t>(ClipB, kFrameHeight - 1),
          std::max<int64_t>(ClipL, 0), std::min<int64_t>(ClipR, kFrameWidth - 1)};
}

}  // namespace

void GTri(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int16_t colour) {
  const Rect r = FrameClip();

  // Wholly beyond one edge of the rectangle: nothing to do.
  if (y1 < r.top && y2 < r.top && y3 < r.top) return;
  if (y1 > r.bottom && y2 > r.bottom && y3 > r.bottom) return;
  if (x1 < r.left && x2 < r.left && x3 < r.left) return;
  if (x1 > r.right && x2 > r.right && x3 > r.right) return;

  if (Frame == nullptr) return;  // no frame: no row is stored or watched

  // Three compare-exchanges put the vertices in order of y.
  Packed p1 = Pack(x1, y1), p2 = Pack(x2, y2), p3 = Pack(x3, y3);
  OrderPair(p1, p2);
  OrderPair(p1, p3);
  OrderPair(p2, p3);
  const Vertex a = Unpack(p1), b = Unpack(p2), c = Unpack(p3);

  const uint8_t index = static_cast<uint8_t>(colour);
  const int64_t d12 = b.y - a.y, d13 = c.y - a.y, d23 = c.y - b.y;
  if (d13 == 0) return;  // one row: nothing is filled
  // An edge of height 0 is never stepped: its slope is made over one row
  // instead, whatever the heights, so that no jump depends on them.
  if (d13 < kSmallRows && SmallWidth(b.x - a.x) && SmallWidth(c.x - a.x) && SmallWidth(c.x - b.x)) {
    FillParts(
        r, a, b, c, SmallEdge(b.x - a.x, d12), SmallEdge(c.x - a.x, d13), SmallEdge(c.x - b.x, d23),
        [](const int8_t* e, int64_t k) { return int64_t{e[k]}; }, index);
  } else if (d13 < 2048) {
    FillParts(
        r, a, b, c, TriShortSlope(b.x - a.x, std::max<int64_t>(d12, 1)),
        TriShortSlope(c.x - a.x, d13), TriShortSlope(c.x - b.x, std::max<int64_t>(d23, 1)),
        [](const TriShortEdge& e, int64_t k) { return TriShortStep(e, k); }, index);
  } else {
    const TriSlopeParts none{};
    FillParts(
        r, a, b, c, d12 > 0 ? Slope(b.x - a.x, d12) : none, Slope(c.x - a.x, d13),
        d23 > 0 ? Slope(c.x - b.x, d23) : none,
        [](const TriSlopeParts& e, int64_t k) { return TriStepInline(e, k); }, index);
  }
}

// ---- Many small triangles ------------------------------------------------
//
// A face of an object is a few pixels, mostly on one or two rows. Filled by
// GTri one by one, each triangle's corners are put in order and its row
// loops end after a number of rows that comes at random, which the processor
// mispredicts. GTris puts the corners of four triangles in order at once,
// picks out the small ones that lie wholly inside the rectangle and works
// out their first two rows, four triangles at a time; each small triangle
// then stores both rows with no jump (the second with no bytes when the
// triangle has one row) and steps any further rows from the table. Any other
// triangle is filled by GTri in its turn, so the order of drawing, and with
// it every byte of the frame, stays as GTri's.

void TriangleColumns::Reserve(size_t count) {
  const size_t room = (count + 3) / 4 * 4;
  if (colour.size() >= room) return;
  a.resize(room);
  b.resize(room);
  c.resize(room);
  colour.resize(room);
}

namespace {

// Four lanes of 32-bit integers: the same four operations at once, on
// every processor (plain code where there are no such instructions).
using Lanes = lanes::I4;
using lanes::Select;

// The columns and rows of four corners.
void Load(const std::vector<TriCorner>& corners, size_t i, Lanes* x, Lanes* y) {
  static_assert(sizeof(TriCorner) == 4);
  Lanes both;
  std::memcpy(&both, corners.data() + i, sizeof both);
  // Each lane holds x and y in its two halves, x first in memory.
  const bool xLow = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
  const Lanes low = (both << 16) >> 16, high = both >> 16;
  *x = xLow ? low : high;
  *y = xLow ? high : low;
}
inline Lanes Min(Lanes a, Lanes b) { return Select(a < b, a, b); }
inline Lanes Max(Lanes a, Lanes b) { return Select(a > b, a, b); }
// GTri's compare-exchange of two corners: exchanged when the first lies
// lower (equal rows stay as they are).
inline void OrderLanes(Lanes& xp, Lanes& yp, Lanes& xq, Lanes& yq) {
  const Lanes swap = yp > yq;
  const Lanes dx = (xp ^ xq) & swap, dy = (yp ^ yq) & swap;
  xp ^= dx, xq ^= dx, yp ^= dy, yq ^= dy;
}
inline Lanes SmallWidths(Lanes dx) { return (dx > -kSmallWidth) & (dx < kSmallWidth); }
// Where the steps of an edge dy rows tall and dx columns wide start in the
// table of small steps.
inline Lanes StepsAt(Lanes dx, Lanes dy) {
  return (dy * kSmallColumns + dx + (kSmallWidth - 1)) * kSmallRows;
}

// Four triangles set up: for each, whether it is small and inside, and what
// its rows need.
struct Four {
  Lanes small, ax, bx, d12, d13, e12, e13, e23, top;
  // Rows 1 and 2 worked out: each row's first byte in the frame and its
  // length (0 for a second row that the triangle does not have).
  Lanes first1, length1, first2, length2;
};

// Four lanes of single floats, for the steps of rows 1 and 2.
typedef float Floats __attribute__((vector_size(16)));

// round(k x dx / dy) for k = 1 and 2, halves to even, as the table has
// them: for such k the product of the stored slope and k is exact, and a
// quotient of small integers is either a half that every precision holds
// exactly or lies at least 1 / (2 dy) from every half, much farther than a
// single float's rounding can move it. (dx within +-31, dy within 1..15.)
inline void FirstSteps(Lanes dx, Lanes dy, Lanes* step1, Lanes* step2) {
  const Floats shifter = {0x1.8p23f, 0x1.8p23f, 0x1.8p23f, 0x1.8p23f};
  const Lanes one = {1, 1, 1, 1};
  const Floats slope =
      __builtin_convertvector(dx, Floats) / __builtin_convertvector(Max(dy, one), Floats);
  // Adding and taking away 1.5 x 2^23 leaves the nearest integer, halves
  // to even, for values below 2^22.
  *step1 = __builtin_convertvector((slope + shifter) - shifter, Lanes);
  *step2 = __builtin_convertvector(((slope + slope) + shifter) - shifter, Lanes);
}

// Row k's (1 or 2) first byte in the frame and length: between the long
// edge and the other edge, which runs from a above the middle vertex (k
// <= d12) and from b below it.
inline void FirstRow(Lanes top, Lanes ax, Lanes bx, Lanes d12, Lanes longStep, Lanes upperStep,
                     Lanes lowerStep, int32_t k, Lanes* first, Lanes* length) {
  const Lanes longEdge = ax + longStep;
  const Lanes otherEdge = Select(k <= d12, ax + upperStep, bx + lowerStep);
  const Lanes left = Min(longEdge, otherEdge), right = Max(longEdge, otherEdge);
  *first = top + k * kFrameWidth + left;
  *length = right - left + 1;
}

// Small: at most kSmallRows - 1 rows tall with small edges; inside: wholly
// inside the rectangle, and far enough above the frame's last row that the
// 8 bytes from any column of its first two rows lie in the frame.
void SetUpFour(const Rect& r, const TriangleColumns& t, size_t i, Four* four) {
  Lanes ax, ay, bx, by, cx, cy;
  Load(t.a, i, &ax, &ay);
  Load(t.b, i, &bx, &by);
  Load(t.c, i, &cx, &cy);
  OrderLanes(ax, ay, bx, by);
  OrderLanes(ax, ay, cx, cy);
  OrderLanes(bx, by, cx, cy);
  const Lanes d12 = by - ay, d13 = cy - ay, d23 = cy - by;
  const Lanes dab = bx - ax, dac = cx - ax, dbc = cx - bx;
  const Lanes small =
      (d13 >= 1) & (d13 < kSmallRows) & SmallWidths(dab) & SmallWidths(dac) & SmallWidths(dbc);
  const Lanes lowest = Max(cy, ay + 2);
  const Lanes inside = (ay >= static_cast<int32_t>(r.top)) &
                       (cy <= static_cast<int32_t>(r.bottom)) & (lowest <= kFrameHeight - 2) &
                       (Min(Min(ax, bx), cx) >= static_cast<int32_t>(r.left)) &
                       (Max(Max(ax, bx), cx) <= static_cast<int32_t>(r.right));
  four->small = small & inside;
  four->ax = ax, four->bx = bx, four->d12 = d12, four->d13 = d13;
  four->e12 = StepsAt(dab, d12), four->e13 = StepsAt(dac, d13), four->e23 = StepsAt(dbc, d23);
  four->top = ay * kFrameWidth;
  Lanes s12a, s12b, s13a, s13b, s23a, s23b;
  FirstSteps(dab, d12, &s12a, &s12b);
  FirstSteps(dac, d13, &s13a, &s13b);
  FirstSteps(dbc, d23, &s23a, &s23b);
  // Row 2 lies one row below the middle vertex when d12 is 1 (step 1 of
  // the lower edge), two when it is 0.
  const Lanes lower2 = Select(d12 == 1, s23a, s23b);
  FirstRow(four->top, ax, bx, d12, s13a, s12a, s23a, 1, &four->first1, &four->length1);
  FirstRow(four->top, ax, bx, d12, s13b, s12b, lower2, 2, &four->first2, &four->length2);
  four->length2 &= d13 >= 2;
}

// A small triangle inside the rectangle, ready for its rows: row k (1 to
// d13) spans the long edge's column ax + e13[k] and the other edge's, ax +
// e12[k] above the middle vertex (k <= d12) and bx + e23[k - d12] below it.
struct SmallTriangle {
  uint8_t* top;  // the top vertex's row in the frame
  const int8_t *e12, *e13, *e23;
  int32_t ax, bx, d12;
  uint64_t eight;  // the colour in every byte
};

// Row k of the triangle.
[[gnu::always_inline]] inline void SmallRow(const SmallTriangle& t, int32_t k) {
  const int32_t upper = -static_cast<int32_t>(k <= t.d12);  // all ones above the middle
  const int32_t below = (k - t.d12) & ~upper;               // 0 above the middle
  const int32_t longEdge = t.ax + t.e13[k];
  const int32_t otherEdge = (upper & (t.ax + t.e12[k])) | (~upper & (t.bx + t.e23[below]));
  // The left edge and the span's length, without a jump (compilers make
  // one of min and max here): the edges cross at random.
  const int32_t apart = longEdge - otherEdge;
  const int32_t longLeft = apart >> 31;  // all ones when the long edge is left
  const int32_t left = otherEdge + (apart & longLeft);
  const size_t length = static_cast<size_t>(((apart ^ longLeft) - longLeft) + 1);
  StoreSpan(t.top + k * kFrameWidth + left, length, t.eight);
}

void FillSmall(const Four& four, int lane, int16_t colour) {
  const int8_t* steps = &kSmallSteps.step[0][0][0];
  const SmallTriangle t{
      Frame + four.top[lane], steps + four.e12[lane],
      steps + four.e13[lane], steps + four.e23[lane],
      four.ax[lane],          four.bx[lane],
      four.d12[lane],         0x0101010101010101ull * static_cast<uint8_t>(colour)};
  StoreSpan(Frame + four.first1[lane], static_cast<size_t>(four.length1[lane]), t.eight);
  StoreSpan(Frame + four.first2[lane], static_cast<size_t>(four.length2[lane]), t.eight);
  for (int32_t k = 3; k <= four.d13[lane]; ++k) SmallRow(t, k);
}

// Whether a small triangle lies on rows of the screen's words, whose record
// must see its spans.
bool OnWordsRows(const Four& four, int lane) {
  if (!dos::screen_words_watched()) return false;
  const int32_t top = four.top[lane] / kFrameWidth;
  return dos::screen_words_on_rows(top, top + four.d13[lane]);
}

}  // namespace

void GTris(const TriangleColumns& t, size_t count) {
  // Watched spans are told one by one, as GTri makes them (so are those of
  // a triangle on the rows of the screen's words); the stores of the small
  // triangles' rows need the frame's own width.
  const bool small = Frame != nullptr && FrameWatcher() == nullptr && ScrnWdth == kFrameWidth;
  const Rect r = FrameClip();
  Four four{};
  for (size_t i = 0; i < count; i += 4) {
    if (small) SetUpFour(r, t, i, &four);
    const int lanes = static_cast<int>(std::min<size_t>(4, count - i));
    for (int lane = 0; lane < lanes; ++lane) {
      const size_t n = i + static_cast<size_t>(lane);
      if (four.small[lane] != 0 && !OnWordsRows(four, lane)) {
        FillSmall(four, lane, t.colour[n]);
      } else {
        GTri(t.a[n].x, t.a[n].y, t.b[n].x, t.b[n].y, t.c[n].x, t.c[n].y, t.colour[n]);
      }
    }
  }
}
