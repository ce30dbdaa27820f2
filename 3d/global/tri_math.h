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

// An edge slope taken apart once per triangle: |slope| = mantissa x 2^exponent.
struct TriSlopeParts {
  uint64_t mantissa;  // below 2^53; 0 for a slope of 0
  int exponent;
  bool negative;
  bool finite;
};

// The slope dx / dy, for |dx| < 2^32 and 1 <= dy < 2^32.
double TriSlope(int64_t dx, int64_t dy);
// The parts of any double.
TriSlopeParts TriSlopeSplit(double slope);
// round(slope x k) for |k| < 2^63. A result beyond the 64-bit range, or of a
// slope that is not finite, is the coprocessor's "integer indefinite", the
// most negative 64-bit value.
int64_t TriStep(const TriSlopeParts& slope, int64_t k);
inline int64_t TriStep(double slope, int64_t k) { return TriStep(TriSlopeSplit(slope), k); }
