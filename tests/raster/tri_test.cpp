// GTri: the rows and columns filled, in every vertex order, and its clipping.
#include <algorithm>
#include <array>
#include <string>

#include "tests/raster/raster_fixture.h"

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
    {"Scalene", kWholeFrame, {0, 0, 6, 2, 2, 6},
     {{1, 0, 3}, {2, 1, 6}, {3, 1, 5}, {4, 1, 4}, {5, 2, 3}, {6, 2, 2}}},
    // The slope 1/10 is stored a little above 0.1, so 5 x slope formed in
    // extended precision lies just above one half and rounds up on row 5.
    {"ExtendedPrecision", kWholeFrame, {0, 0, 1, 10, 0, 10},
     {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 1}, {6, 0, 1}, {7, 0, 1}, {8, 0, 1},
      {9, 0, 1}, {10, 0, 1}}},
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

}  // namespace
