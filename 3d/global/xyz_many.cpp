// The projection of many points at once: XYZtoXY's very operations, two
// points to a vector, for the renderer's vertex lists.
//
// Every lane does the scalar code's additions, multiplications and divisions
// on the same operands in the same order (no fused multiply-adds: the build
// keeps them apart), so it rounds to the same bits. Only the common case is
// written out: a depth that is divided by, and pixel coordinates that round
// to a long well inside its range. A group of points with any other lane (a
// depth that rounds to 0, a point off the long range, not a number) goes
// through XYZtoXY itself, one point at a time.
#include <cstring>

#include "3d/global/double_lanes.h"
#include "3d/global/xyz.h"

namespace {

using namespace lanes;
typedef uint64_t U64x2 __attribute__((vector_size(16)));
typedef uint32_t U2 __attribute__((vector_size(8)));

// Points handled by one pass of the loop: four independent vectors of two,
// so that the divisions and the sums of one overlap those of the others.
constexpr size_t kGroup = 8;

// Below this size a pixel coordinate rounds to a long (beyond, ToPixel gives
// the indefinite value), and is far inside the range where adding kShifter
// rounds it as Nearest does.
constexpr double kPixelLimit = 2147483647.0;
// 1.5 x 2^52: for |v| < 2^51 the sum v + kShifter holds round(v), halves to
// even, as the integer in its low mantissa bits, in two's complement
// (kShifter's own mantissa is 2^51, a multiple of 2^16). The scalar code
// takes kShifter away again and converts; the low 16 bits are what the
// renderer's int16 keeps of either.
constexpr double kShifter = 0x1.8p52;

// (The builtin rather than std::bit_cast, which the web build's library lacks.)
U64x2 Bits(V2 v) { return __builtin_bit_cast(U64x2, v); }

V2 Abs(V2 v) {
  constexpr uint64_t kNoSign = ~(uint64_t{1} << 63);
  return __builtin_bit_cast(V2, Bits(v) & U64x2{kNoSign, kNoSign});
}

// The camera, read once per list.
struct Camera {
  V2 forwardX, forwardY, forwardZ, shiftZ;
  V2 rightX, rightY, rightZ, shiftX;
  V2 upX, upY, upZ, shiftY;
  V2 scale, halfWidth, centerX, halfHeight, centerY;
};

Camera TheCamera() {
  return {Splat(EyeForward.X), Splat(EyeForward.Y),  Splat(EyeForward.Z), Splat(EyeShift.Z),
          Splat(EyeRight.X),   Splat(EyeRight.Y),    Splat(EyeRight.Z),   Splat(EyeShift.X),
          Splat(EyeUp.X),      Splat(EyeUp.Y),       Splat(EyeUp.Z),      Splat(EyeShift.Y),
          Splat(ViewScale),    Splat(ViewHalfWidth), Splat(ViewCenterX),  Splat(ViewHalfHeight),
          Splat(ViewCenterY)};
}

// Two projected points as the XYs of the output (each lane's low 32 bits
// laid out as an XY), and which of them took the common case.
struct Pair {
  U2 packed;
  M2 common;  // all ones in a lane that took it
};

// Written into the loop (GCC at -O2 would call it otherwise).
[[gnu::always_inline]] inline Pair ProjectPair(const Camera& c, const XYZ& a, const XYZ& b) {
  const V2 x{a.X, b.X}, y{a.Y, b.Y}, z{a.Z, b.Z};
  // XYZtoXY's operations, lane by lane, in its order (Dot sums left to right).
  const V2 depth = ((c.forwardX * x + c.forwardY * y) + c.forwardZ * z) + c.shiftZ;
  V2 h = (((c.rightX * x + c.rightY * y) + c.rightZ * z) + c.shiftX) * c.scale;
  V2 v = (((c.upX * x + c.upY * y) + c.upZ * z) + c.shiftY) * c.scale;
  h = h / depth;
  v = v / depth;
  const V2 px = h * c.halfWidth + c.centerX;
  const V2 py = v * c.halfHeight + c.centerY;
  // |depth| > 0.5 is exactly "Nearest(depth) != 0" for a number; a depth
  // that is not a number makes the pixels not numbers, which fail below.
  const V2 limit = Splat(kPixelLimit);
  const auto common = (Abs(depth) > Splat(0.5)) & (Abs(px) < limit) & (Abs(py) < limit);
  const U64x2 rx = Bits(px + Splat(kShifter)), ry = Bits(py + Splat(kShifter));
  const U64x2 low{0xFFFF, 0xFFFF};
  U64x2 packed;
  if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    packed = (rx & low) | (ry << 16);
  } else {
    packed = (ry & low) | (rx << 16);
  }
  return {__builtin_convertvector(packed, U2), common};
}

void ProjectOne(XYZ point, XY* out) {
  int32_t x, y;
  XYZtoXY(point, &x, &y);
  *out = XY{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

}  // namespace

void XYZtoXYMany(const XYZ* points, size_t count, XY* out) {
  static_assert(sizeof(U2) == 2 * sizeof(XY));
  const Camera camera = TheCamera();
  size_t i = 0;
  for (; i + kGroup <= count; i += kGroup) {
    const XYZ* p = points + i;
    const Pair a = ProjectPair(camera, p[0], p[1]), b = ProjectPair(camera, p[2], p[3]),
               c = ProjectPair(camera, p[4], p[5]), d = ProjectPair(camera, p[6], p[7]);
    const M2 common = (a.common & b.common) & (c.common & d.common);
    if ((common[0] & common[1]) != 0) {
      std::memcpy(out + i, &a.packed, sizeof a.packed);
      std::memcpy(out + i + 2, &b.packed, sizeof b.packed);
      std::memcpy(out + i + 4, &c.packed, sizeof c.packed);
      std::memcpy(out + i + 6, &d.packed, sizeof d.packed);
    } else {
      for (size_t k = 0; k < kGroup; ++k) ProjectOne(p[k], out + i + k);
    }
  }
  for (; i < count; ++i) ProjectOne(points[i], out + i);
}
