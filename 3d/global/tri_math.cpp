// TRI's arithmetic in integers: see tri_math.h. Each rounding keeps the
// exact remainder, so "nearest, halves to even" is decided without error.
#include "3d/global/tri_math.h"

#include <cmath>
#include <limits>

namespace {

using u128 = unsigned __int128;

constexpr int64_t kIndefinite = std::numeric_limits<int64_t>::min();

int BitLength(u128 v) {
  const uint64_t high = static_cast<uint64_t>(v >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const uint64_t low = static_cast<uint64_t>(v);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// value >> shift (0 < shift < 128), rounded to nearest, halves to even.
u128 ShiftRounded(u128 value, int shift) {
  const u128 kept = value >> shift;
  const u128 rest = value & ((u128{1} << shift) - 1);
  const u128 half = u128{1} << (shift - 1);
  return (rest > half || (rest == half && (kept & 1) != 0)) ? kept + 1 : kept;
}

}  // namespace

double TriSlope(int64_t dx, int64_t dy) {
  if (dx == 0) return 0.0;
  const bool negative = dx < 0;
  const uint64_t n = negative ? 0 - static_cast<uint64_t>(dx) : static_cast<uint64_t>(dx);
  const uint64_t d = static_cast<uint64_t>(dy);
  // Scale the dividend so that the quotient has exactly 64 bits:
  // 2^63 <= n x 2^shift / d < 2^64 (shift stays within 32 .. 96).
  int shift = 63 + BitLength(d) - BitLength(n);
  u128 q = (u128{n} << shift) / d;
  if (q < (u128{1} << 63)) q = (u128{n} << ++shift) / d;
  const uint64_t r = static_cast<uint64_t>((u128{n} << shift) - q * d);
  // To 64 significant bits, by the exact remainder.
  uint64_t q64 = static_cast<uint64_t>(q);
  if (2 * r > d || (2 * r == d && (q64 & 1) != 0)) {
    if (++q64 == 0) {  // carried out of 64 bits: 2^64 is 2^63 one place up
      q64 = uint64_t{1} << 63;
      --shift;
    }
  }
  // Then to 53 bits: the double the quotient is stored as. A carry to 2^53
  // is still exact as a double.
  const uint64_t m = static_cast<uint64_t>(ShiftRounded(q64, 11));
  const double magnitude = std::ldexp(static_cast<double>(m), 11 - shift);
  return negative ? -magnitude : magnitude;
}

int64_t TriStep(const TriSlopeParts& slope, int64_t k) {
  if (!slope.finite) return kIndefinite;
  if (slope.mantissa == 0 || k == 0) return 0;

  const bool negative = slope.negative != (k < 0);
  const uint64_t factor = k < 0 ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
  // The exact product, below 2^116, times 2^exponent.
  u128 product = u128{slope.mantissa} * factor;
  int exponent = slope.exponent;
  // The product as the coprocessor holds it: 64 significant bits at most.
  const int excess = BitLength(product) - 64;
  if (excess > 0) {
    product = ShiftRounded(product, excess);
    exponent += excess;
  }
  // To the nearest integer, halves to even.
  u128 whole;
  if (exponent >= 0) {
    if (exponent > 63 || (product >> (63 - exponent)) != 0) {
      // 2^63 or more; only -2^63 itself is a 64-bit value, and it is the
      // indefinite value too.
      return kIndefinite;
    }
    whole = product << exponent;
  } else if (-exponent >= 128) {
    whole = 0;
  } else {
    whole = ShiftRounded(product, -exponent);
  }
  if (whole > (u128{1} << 63) - 1) return kIndefinite;
  const int64_t magnitude = static_cast<int64_t>(whole);
  return negative ? -magnitude : magnitude;
}
