// GTri's slopes and steps equal, bit for bit, what the x87 coprocessor's
// extended precision gave: the whole table of the frame's edges and a stream
// of wide edges, against the fixture taken from the coprocessor (on every
// processor) and value for value against the coprocessor itself (on x86).
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "3d/global/tri_math.h"
#include "tests/3d/slope_cases.h"

namespace {

using namespace slope_cases;

constexpr int64_t kIndefinite = std::numeric_limits<int64_t>::min();

// The ways the triangle filler takes: written out for the frame's cases.
int64_t Step(double slope, int64_t k) { return TriStepInline(TriSlopeSplit(slope), k); }
// For the edges of fewer than 2^11 rows: the frame's.
int64_t ShortStep(double slope, int64_t k) { return TriShortStep(TriShortEdgeOf(slope), k); }

// "rows 5" -> CRC, "wide 3" -> CRC.
std::map<std::string, uint32_t> ReadFixture() {
  std::map<std::string, uint32_t> crcs;
  std::ifstream in(std::string(ZENTAR_SOURCE_DIR) + "/tests/3d/golden/slope_table.crc32");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, number, crc;
    fields >> kind >> number >> crc;
    crcs[kind + " " + number] = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
  }
  return crcs;
}

TEST(SlopeTable, EveryEdgeMatchesTheCoprocessorsTable) {
  const std::map<std::string, uint32_t> fixture = ReadFixture();
  ASSERT_EQ(fixture.size(), static_cast<size_t>(kFrameDy + kWideGroups));
  std::string differing;
  for (int dy = 1; dy <= kFrameDy; ++dy) {
    const uint32_t expected = fixture.at("rows " + std::to_string(dy));
    if (RowsCrc(dy, TriSlopeInline, Step) != expected) differing += " rows " + std::to_string(dy);
    if (RowsCrc(dy, TriSlopeInline, ShortStep) != expected)
      differing += " short rows " + std::to_string(dy);
  }
  for (int g = 0; g < kWideGroups; ++g) {
    if (WideCrc(g, TriSlopeInline, Step) != fixture.at("wide " + std::to_string(g)))
      differing += " wide " + std::to_string(g);
  }
  EXPECT_EQ(differing, "");
}

TEST(SlopeTable, RoundingAtTheEdges) {
  struct Case {
    double slope;
    int64_t k, step;
  } cases[] = {
      {0.5, 1, 0},
      {1.5, 1, 2},
      {2.5, 1, 2},
      {-2.5, 1, -2},
      {0.5, -3, -2},
      {0.1, 5, 1},  // 0.1 is stored above a tenth: 5 x 0.1 is just above a half
      {-0.0, 7, 0},
      {4.9e-324, 1000000, 0},
      {std::ldexp(1.0, 62), 2, kIndefinite},   // 2^63 does not fit
      {-std::ldexp(1.0, 62), 2, kIndefinite},  // -2^63 does, and is the same value
      {std::numeric_limits<double>::infinity(), 1, kIndefinite},
      {std::numeric_limits<double>::quiet_NaN(), 1, kIndefinite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TriStep(c.slope, c.k), c.step) << c.slope << " x " << c.k;
    EXPECT_EQ(Step(c.slope, c.k), c.step) << c.slope << " x " << c.k;
  }
  EXPECT_EQ(TriSlope(0, 7), 0.0);
  EXPECT_FALSE(std::signbit(TriSlope(0, 7)));
  EXPECT_EQ(TriSlope(-6, 3), -2.0);
  EXPECT_EQ(TriSlope(0xFFFFFFFF, 1), 4294967295.0);
  EXPECT_EQ(TriSlope(1, 0xFFFFFFFF), 1.0 / 4294967295.0);
}

#if defined(__x86_64__) || defined(__i386__)
#define ZENTAR_X87 1
#endif

#ifdef ZENTAR_X87
// The coprocessor's own results, for the value-for-value comparison.
double X87Slope(int64_t dx, int64_t dy) {
  return static_cast<double>(static_cast<long double>(dx) / static_cast<long double>(dy));
}
int64_t X87Step(double slope, int64_t k) {
  return static_cast<int64_t>(
      std::llrintl(static_cast<long double>(slope) * static_cast<long double>(k)));
}

TEST(SlopeTable, ValueForValueAsTheCoprocessor) {
  int failures = 0;
  // Both ways: written out for the frame, and the general one.
  auto check = [&](int64_t dx, int64_t dy, int64_t k) {
    const double x87 = X87Slope(dx, dy);
    const int64_t step = X87Step(x87, k);
    const double slope = TriSlopeInline(dx, dy);
    if ((slope != x87 || TriSlope(dx, dy) != x87) && failures++ < 5)
      ADD_FAILURE() << "slope " << dx << "/" << dy;
    if ((Step(slope, k) != step || TriStep(slope, k) != step) && failures++ < 5)
      ADD_FAILURE() << "step " << dx << "/" << dy << " x " << k;
    if (dy < 2048 && k < 2048 && ShortStep(slope, k) != step && failures++ < 5)
      ADD_FAILURE() << "short step " << dx << "/" << dy << " x " << k;
  };
  for (int64_t dy = 1; dy <= kFrameDy; ++dy)
    for (int64_t dx = -kFrameDx; dx <= kFrameDx; ++dx)
      for (int64_t k = 1; k <= dy; ++k) check(dx, dy, k);
  // Edge heights on both sides of 2^11, where the slope's way of dividing
  // changes, with numerators of every size.
  Stream heights(0x2048);
  for (int64_t dy = 2000; dy <= 2100; ++dy)
    for (int i = 0; i < 2000; ++i) {
      int64_t dx = static_cast<int64_t>(heights.AnySize(32));
      if (i & 1) dx = -dx;
      check(dx, dy, 1 + static_cast<int64_t>(heights.Next() % static_cast<uint64_t>(dy)));
    }
  for (int g = 0; g < kWideGroups; ++g) {
    Stream stream(0x5EED0000u + static_cast<uint64_t>(g));
    for (int i = 0; i < kWideGroupSize; ++i) {
      const Edge e = WideEdge(stream);
      check(e.dx, e.dy, e.k);
    }
  }
  EXPECT_EQ(failures, 0);
}
#endif

}  // namespace
