// TRI's arithmetic: the edge slopes and edge positions of GTri, worked out
// with integers so that every processor gets the very same results, bit for
// bit, as the coprocessor's extended precision gave:
//
//   slope    = dx / dy rounded to 64 significant bits, then to a double;
//   position = slope x k rounded to 64 significant bits where the product
//              needs more, then to the nearest integer, halves to even.
//
// Both roundings are to nearest with ties to even, the coprocessor's default.
#pragma once
#include <cstdint>
#include <cstring>

// An edge slope taken apart once per triangle: |slope| = mantissa x 2^exponent.
struct TriSlopeParts {
  uint64_t mantissa;  // below 2^53; 0 for a slope of 0
  int exponent;
  bool negative;
  bool finite;
};

// The slope dx / dy, for |dx| < 2^32 and 1 <= dy < 2^32, in integers.
double TriSlope(int64_t dx, int64_t dy);
// The parts of any double.
inline TriSlopeParts TriSlopeSplit(double slope) {
  uint64_t bits;
  std::memcpy(&bits, &slope, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  TriSlopeParts parts{};
  parts.negative = (bits >> 63) != 0;
  parts.finite = field != 0x7FF;
  // Zero and subnormals have no hidden bit.
  parts.mantissa = field == 0 ? fraction : fraction | (uint64_t{1} << 52);
  parts.exponent = (field == 0 ? 1 : field) - 1075;
  return parts;
}
// round(slope x k) for |k| < 2^63. A result beyond the 64-bit range, or of a
// slope that is not finite, is the coprocessor's "integer indefinite", the
// most negative 64-bit value.
int64_t TriStep(const TriSlopeParts& slope, int64_t k);
inline int64_t TriStep(double slope, int64_t k) { return TriStep(TriSlopeSplit(slope), k); }

// The same, written out here so that the triangle filler's rows need no
// call: the cases of a triangle of the frame, the rest through the above.
inline double TriSlopeInline(int64_t dx, int64_t dy) {
  // Below 2^11 rows the rounding to 64 bits never shows: a quotient of
  // integers with such a denominator is either a midpoint of two doubles
  // itself (then both ways round it alike) or lies at least 2^-53 / dy of
  // its magnitude's unit away from every midpoint, farther than the 2^-64
  // that the rounding to 64 bits can move it. One correctly rounded division
  // of doubles, exact on every processor, then gives the same double.
  if (dy < 2048 && dx > -(int64_t{1} << 53) && dx < (int64_t{1} << 53)) {
    return static_cast<double>(dx) / static_cast<double>(dy);
  }
  return TriSlope(dx, dy);
}
inline int64_t TriStepInline(const TriSlopeParts& slope, int64_t k) {
  // Below 2^11 rows the product of the mantissa and k has at most 64 bits:
  // it needs no rounding before the rounding to an integer.
  if (k > 0 && k < 2048 && slope.exponent < 0 && slope.exponent > -64 && slope.finite) {
    const uint64_t product = slope.mantissa * static_cast<uint64_t>(k);
    const int shift = -slope.exponent;
    const uint64_t kept = product >> shift;
    const uint64_t rest = product & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t whole = (rest > half || (rest == half && (kept & 1) != 0)) ? kept + 1 : kept;
    const int64_t magnitude = static_cast<int64_t>(whole);
    return slope.negative ? -magnitude : magnitude;
  }
  return TriStep(slope, k);
}

// An edge less than 2^11 rows tall (the frame's are), ready for its rows:
// |slope| = mantissa x 2^-shift with 0 < shift < 64. The slope is one
// division of doubles (as in TriSlopeInline), a normal double between 2^-11
// and 2^33 or zero, and its product with any row number k below 2^11 fits in
// 64 bits, so each row costs a multiplication and a rounding.
struct TriShortEdge {
  uint64_t mantissa, rest, half;  // rest: the mask of the bits shifted out
  int shift;
  bool negative;
};

// The edge of slope s, for 2^-11 < |s| < 2^52 or s = 0.
inline TriShortEdge TriShortEdgeOf(double slope) {
  uint64_t bits;
  std::memcpy(&bits, &slope, sizeof bits);
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  TriShortEdge e{};
  e.negative = (bits >> 63) != 0;
  // Zero (field 0, no fraction) as 0 x 2^-1; worked out without a jump, as
  // vertical edges come at random.
  const int zero = field == 0;
  e.shift = 1075 - field - 1074 * zero;
  e.mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (static_cast<uint64_t>(1 - zero) << 52);
  e.rest = (uint64_t{1} << e.shift) - 1;
  e.half = uint64_t{1} << (e.shift - 1);
  return e;
}

// |dx| < 2^33 and 0 < dy < 2^11.
inline TriShortEdge TriShortSlope(int64_t dx, int64_t dy) {
  return TriShortEdgeOf(static_cast<double>(dx) / static_cast<double>(dy));
}

// round(slope x k), halves to even, for 0 < k < 2^11: TriStep's value.
inline int64_t TriShortStep(const TriShortEdge& e, int64_t k) {
  const uint64_t product = e.mantissa * static_cast<uint64_t>(k);
  const uint64_t kept = product >> e.shift, rest = product & e.rest;
  // Up past a half, or at a half onto the even neighbour: rest + (kept & 1)
  // beyond the half, without a branch.
  const uint64_t whole = kept + (rest + (kept & 1) > e.half);
  const int64_t sign = e.negative ? -1 : 1;
  return sign * static_cast<int64_t>(whole);
}
