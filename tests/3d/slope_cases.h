// The cases of the slope table: every edge that fits in the frame, and a
// fixed stream of wide edges of every size. Shared by the test and the tool
// that made the table's fixture, so both walk the very same cases.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace slope_cases {

// Edges within the frame: dx from -319 to 319 over dy from 1 to 199 rows,
// stepped at every row k from 1 to dy.
inline constexpr int kFrameDx = 319;
inline constexpr int kFrameDy = 199;

// Wide edges: groups of samples with |dx| and dy of any bit length below 33.
inline constexpr int kWideGroups = 16;
inline constexpr int kWideGroupSize = 65536;

struct Edge {
  int64_t dx, dy, k;
};

// A 64-bit linear congruential stream: the same numbers on every host.
class Stream {
 public:
  explicit Stream(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return state_ >> 16;
  }
  // A number of a random bit length from 0 to bits, then random bits.
  uint64_t AnySize(int bits) {
    const int length = static_cast<int>(Next() % (bits + 1));
    return length == 0 ? 0 : Next() & ((uint64_t{1} << length) - 1);
  }

 private:
  uint64_t state_;
};

// The next wide edge of a stream: |dx| and dy below 2^32, 1 <= k <= dy.
inline Edge WideEdge(Stream& s) {
  int64_t dx = static_cast<int64_t>(s.AnySize(32));
  if (s.Next() & 1) dx = -dx;
  const int64_t dy = 1 + static_cast<int64_t>(s.AnySize(32) % 0xFFFFFFFFull);
  const int64_t k = 1 + static_cast<int64_t>(s.Next() % static_cast<uint64_t>(dy));
  return {dx, dy, k};
}

// A CRC-32 of 64-bit values, each taken least significant byte first.
class Crc {
 public:
  void Add(uint64_t v) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    crc_ = crc32(crc_, bytes, 8);
  }
  void Add(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Add(bits);
  }
  uint32_t value() const { return static_cast<uint32_t>(crc_); }

 private:
  uLong crc_ = crc32(0, nullptr, 0);
};

// The fixture's CRC of the edges dy rows tall: for dx from -kFrameDx up, the
// slope's bits, then its step at every row k from 1 to dy.
template <typename SlopeFn, typename StepFn>
uint32_t RowsCrc(int64_t dy, SlopeFn slope, StepFn step) {
  Crc crc;
  for (int64_t dx = -kFrameDx; dx <= kFrameDx; ++dx) {
    const double s = slope(dx, dy);
    crc.Add(s);
    for (int64_t k = 1; k <= dy; ++k) crc.Add(static_cast<uint64_t>(step(s, k)));
  }
  return crc.value();
}

// The fixture's CRC of wide group g: each sample's slope bits and its step.
template <typename SlopeFn, typename StepFn>
uint32_t WideCrc(int g, SlopeFn slope, StepFn step) {
  Crc crc;
  Stream stream(0x5EED0000u + static_cast<uint64_t>(g));
  for (int i = 0; i < kWideGroupSize; ++i) {
    const Edge e = WideEdge(stream);
    const double s = slope(e.dx, e.dy);
    crc.Add(s);
    crc.Add(static_cast<uint64_t>(step(s, e.k)));
  }
  return crc.value();
}

}  // namespace slope_cases
