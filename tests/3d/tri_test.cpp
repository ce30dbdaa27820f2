// GTri: the rows and columns filled, in every vertex order, and its clipping.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "3d/global/frame_watch.h"
#include "3d/global/tri_math.h"

#include "tests/3d/raster_fixture.h"

namespace {

constexpr int16_t kInk = 9;

struct TriCase {
  const char* name;
  std::array<int32_t, 4> clip;      // ClipL, ClipT, ClipR, ClipB
  std::array<int32_t, 6> vertices;  // x1, y1, x2, y2, x3, y3
  std::vector<Span> spans;          // what is filled
};

constexpr std::array<int32_t, 4> kWholeFrame{0, 0, 319, 199};

const TriCase kTriCases[] = {
    // Halves round to even: 0.5 to 0 on row 1, 1.5 to 2 on row 3.
    {"RightAngle", kWholeFrame, {0, 0, 0, 4, 2, 4}, {{1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 2}}},
    {"FlatTop", kWholeFrame, {0, 0, 8, 0, 4, 4}, {{1, 1, 7}, {2, 2, 6}, {3, 3, 5}, {4, 4, 4}}},
    {"FlatBottom", kWholeFrame, {4, 0, 0, 4, 8, 4}, {{1, 3, 5}, {2, 2, 6}, {3, 1, 7}, {4, 0, 8}}},
    {"OneRow", kWholeFrame, {0, 5, 10, 5, 20, 5}, {}},
    {"LeftOfClip", {70, 24, 248, 174}, {0, 30, 60, 40, 30, 80}, {}},
    // Upper and lower part: the middle vertex's row reaches exactly x2.
    {"Scalene",
     kWholeFrame,
     {0, 0, 6, 2, 2, 6},
     {{1, 0, 3}, {2, 1, 6}, {3, 1, 5}, {4, 1, 4}, {5, 2, 3}, {6, 2, 2}}},
    // The slope 1/10 is stored a little above 0.1, so 5 x slope formed in
    // extended precision lies just above one half and rounds up on row 5.
    {"ExtendedPrecision",
     kWholeFrame,
     {0, 0, 1, 10, 0, 10},
     {{1, 0, 0},
      {2, 0, 0},
      {3, 0, 0},
      {4, 0, 0},
      {5, 0, 1},
      {6, 0, 1},
      {7, 0, 1},
      {8, 0, 1},
      {9, 0, 1},
      {10, 0, 1}}},
};

void PrintTo(const TriCase& c, std::ostream* os) { *os << c.name; }

class GTriTest : public RasterTest, public ::testing::WithParamInterface<TriCase> {};

TEST_P(GTriTest, FillsTheSameRowsInEveryVertexOrder) {
  const TriCase& c = GetParam();
  const PixelSet expected = FromSpans(c.spans);
  std::array<int, 3> order{0, 1, 2};
  do {
    ClearFrame();
    ClipL = c.clip[0], ClipT = c.clip[1], ClipR = c.clip[2], ClipB = c.clip[3];
    const auto& v = c.vertices;
    GTri(v[2 * order[0]], v[2 * order[0] + 1], v[2 * order[1]], v[2 * order[1] + 1],
         v[2 * order[2]], v[2 * order[2] + 1], kInk);
    EXPECT_EQ(Lit(), expected) << "order " << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Shapes, GTriTest, ::testing::ValuesIn(kTriCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterTest, GTriFillsOnlyTheIntroViewOfAWideTriangle) {
  ClipL = 70, ClipT = 24, ClipR = 248, ClipB = 174;
  GTri(-400, 0, 700, 0, 160, 400, kInk);
  std::vector<Span> rows;
  for (int y = 24; y <= 174; ++y) rows.push_back({y, 70, 248});
  EXPECT_EQ(Lit(), FromSpans(rows));
}

TEST_F(RasterTest, GTriMeetsTheFormViewWithTheFrameTop) {
  // The form's object view reaches 19 rows above the frame.
  ClipL = 70, ClipT = -19, ClipR = 248, ClipB = 73;
  GTri(100, -30, 200, -30, 150, 20, kInk);
  std::vector<Span> rows;
  for (int y = 0; y <= 20; ++y) rows.push_back({y, 130 + y, 170 - y});
  EXPECT_EQ(Lit(), FromSpans(rows));
}

TEST_F(RasterTest, GTriNeverWrapsPastTheFrameSides) {
  // A clip rectangle wider than the frame: row 19 reaches column 320, which
  // must not land on column 0 of row 20.
  ClipL = -50, ClipT = -50, ClipR = 400, ClipB = 300;
  GTri(-1000, 10, 1400, 10, 200, 20, kInk);
  std::vector<Span> rows;
  for (int y = 11; y <= 18; ++y) rows.push_back({y, 0, 319});
  rows.push_back({19, 80, 319});
  rows.push_back({20, 200, 200});
  EXPECT_EQ(Lit(), FromSpans(rows));
}

TEST_F(RasterTest, GTriCoversTheWholeFrameAndNoMore) {
  ClipL = -500, ClipT = -500, ClipR = 900, ClipB = 900;
  GTri(-1000, -100, 1400, -100, 200, 1000, kInk);
  EXPECT_EQ(Lit().size(), static_cast<size_t>(kFrameBytes));
}

// The spans GTri writes, in order, as frame offsets.
std::vector<std::pair<int32_t, int32_t>> Written;
void KeepSpan(uint8_t, int32_t first, int32_t last) { Written.push_back({first, last}); }
const FrameWatch kKeepSpans{KeepSpan, nullptr};

// The fill rule of tri.cpp written out plainly, with the exact arithmetic of
// tri_math.h: the spans of a triangle inside the frame, each part (top to
// middle, then middle to bottom) from its lowest row up.
std::vector<std::pair<int32_t, int32_t>> RuleSpans(std::array<int32_t, 6> v) {
  std::array<std::pair<int32_t, int32_t>, 3> p{{{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}}};
  for (auto [i, j] : {std::pair{0, 1}, {0, 2}, {1, 2}}) {
    if (p[i].second > p[j].second) std::swap(p[i], p[j]);
  }
  // Plain names, not structured bindings: clang 14 cannot capture those.
  const int64_t ax = p[0].first, ay = p[0].second;
  const int64_t bx = p[1].first, by = p[1].second;
  const int64_t cx = p[2].first, cy = p[2].second;
  const int64_t d12 = by - ay, d13 = cy - ay;
  std::vector<std::pair<int32_t, int32_t>> spans;
  auto edge = [](int64_t x, int64_t dx, int64_t dy, int64_t k) {
    return x + TriStep(TriSlope(dx, dy), k);
  };
  auto row = [&](int64_t k, int64_t l, int64_t o) {
    const int32_t start = static_cast<int32_t>((ay + k) * kFrameWidth);
    spans.push_back({start + static_cast<int32_t>(std::min(l, o)),
                     start + static_cast<int32_t>(std::max(l, o))});
  };
  for (int64_t k = d12; k >= 1; --k) row(k, edge(ax, cx - ax, d13, k), edge(ax, bx - ax, d12, k));
  for (int64_t k = d13; k > d12; --k) {
    row(k, edge(ax, cx - ax, d13, k), edge(bx, cx - bx, cy - by, k - d12));
  }
  return spans;
}

TEST_F(RasterTest, GTriWritesTheExactRuleForEverySmallTriangle) {
  // Small triangles take their steps from a table and the others from the
  // arithmetic: corners up to 33 columns and 17 rows apart meet both, and the
  // limits of the table (15 to 17 rows, 31 to 33 columns) in every direction.
  const int kNear[] = {-33, -32, -31, -17, -16, -15, -9, -2, -1, 0,
                       1,   2,   9,   15,  16,  17,  31, 32, 33};
  WatchFrame(&kKeepSpans);
  int mismatches = 0;
  for (int bx = -17; bx <= 17; ++bx) {
    for (int by = -17; by <= 17; ++by) {
      for (int cx : kNear) {
        for (int cy : kNear) {
          const std::array<int32_t, 6> v{100, 100, 100 + bx, 100 + by, 100 + cx, 100 + cy};
          Written.clear();
          GTri(v[0], v[1], v[2], v[3], v[4], v[5], kInk);
          if (Written != RuleSpans(v) && ++mismatches <= 5) {
            ADD_FAILURE() << "corners (0, 0) (" << bx << ", " << by << ") (" << cx << ", " << cy
                          << ") relative to (100, 100)";
          }
        }
      }
    }
  }
  WatchFrame(nullptr);
  EXPECT_EQ(mismatches, 0);
}

// Many triangles at once leave the very bytes that GTri leaves one by one:
// small and large ones, overlapping in many colours, at every edge of the
// rectangle and of the frame (the bottom row and the last columns included),
// under clip rectangles inside, on and beyond the frame.
TEST_F(RasterTest, GTrisLeavesTheFrameAsGTriOneByOne) {
  const std::array<int32_t, 4> kClips[] = {
      kWholeFrame, {0, 24, 319, 174}, {70, -19, 248, 73}, {-50, -50, 400, 300}, {10, 10, 9, 9}};
  uint32_t seed = 12345;
  auto next = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
  };
  for (const auto& clip : kClips) {
    TriangleColumns triangles;
    const size_t count = 4001;  // groups of four and one over
    triangles.Reserve(count);
    for (size_t i = 0; i < count; ++i) {
      // Mostly faces of a few pixels, some up to 40 across, a few huge.
      const int reach = i % 50 == 0 ? 400 : (i % 7 == 0 ? 40 : 17);
      const int16_t x = static_cast<int16_t>(next(340) - 10),
                    y = static_cast<int16_t>(next(220) - 10);
      auto near = [&](int16_t c) { return static_cast<int16_t>(c + next(2 * reach + 1) - reach); };
      triangles.a[i] = {x, y};
      triangles.b[i] = {near(x), near(y)};
      triangles.c[i] = {near(x), near(y)};
      triangles.colour[i] = static_cast<int16_t>(1 + next(300));
    }
    ClipL = clip[0], ClipT = clip[1], ClipR = clip[2], ClipB = clip[3];
    ClearFrame();
    for (size_t i = 0; i < count; ++i) {
      const TriCorner a = triangles.a[i], b = triangles.b[i], c = triangles.c[i];
      GTri(a.x, a.y, b.x, b.y, c.x, c.y, triangles.colour[i]);
    }
    const std::vector<uint8_t> oneByOne(Frame, Frame + kFrameBytes);
    ClearFrame();
    GTris(triangles, count);
    EXPECT_TRUE(std::equal(oneByOne.begin(), oneByOne.end(), Frame))
        << "clip " << clip[0] << " " << clip[1] << " " << clip[2] << " " << clip[3];
  }
}

}  // namespace
