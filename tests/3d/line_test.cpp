// GLine and GBox: the pixels of each line rule, and per-pixel clipping.
#include <string>

#include "tests/3d/raster_fixture.h"

namespace {

// Draws into a guarded frame and compares the whole set of lit pixels with the expected one, so a
// stray pixel fails a test as surely as a missing one. The table feeds one parameterised test,
// drawn with the full-frame clip of the base fixture; the other tests narrow the clip, check the
// colour or draw a box. Lit counts a pixel when it is not 0, so the ink must not be 0.
constexpr int16_t kInk = 12;

struct LineCase {
  const char* name;
  int16_t x1, y1, x2, y2;
  PixelSet pixels;
};

// A tie stays on the side of the starting point: from (0, 0) to (4, 1) the middle column x = 2
// falls at y = 0.5 and is drawn in row 0, but in row 1 when the line runs the other way. The names
// become test names, so they must be unique and alphanumeric.
const LineCase kLineCases[] = {
    {"MostlyHorizontal", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    {"MostlyHorizontalReversed", 4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    {"Horizontal", 0, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    {"HorizontalReversed", 5, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    // Mostly vertical lines stop one row short of y2.
    {"Vertical", 10, 0, 10, 7, {{10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}, {10, 6}}},
    {"VerticalReversed", 0, 7, 0, 0, {{0, 7}, {0, 6}, {0, 5}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}},
    {"MostlyVertical", 0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
    {"SinglePoint", 3, 3, 3, 3, {{3, 3}}},
    // Partly outside the frame: exactly the pixels inside are set.
    {"LeavesTheLeftEdge", -3, 5, 3, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
    {"LeavesTheBottom", 318, 197, 318, 205, {{318, 197}, {318, 198}, {318, 199}}},
    {"OutsideEntirely", 320, 0, 400, 0, {}},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class GLineTest : public RasterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(GLineTest, SetsThePixelsOfTheLineRule) {
  const LineCase& c = GetParam();
  GLine(c.x1, c.y1, c.x2, c.y2, kInk);
  EXPECT_EQ(Lit(), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Lines, GLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterTest, GLineObeysTheGraphicsClipRectangle) {
  GSetClip(10, 10, 20, 20);
  GLine(5, 15, 25, 15, kInk);  // clipped at both sides
  GLine(15, 0, 15, 9, kInk);   // wholly above
  EXPECT_EQ(Lit(), FromSpans({{15, 10, 20}}));
}

TEST_F(RasterTest, GLineDrawsTheLowByteOfItsColour) {
  GLine(0, 0, 0, 0, 0x1234);
  EXPECT_EQ(At(0, 0), 0x34);
}

TEST_F(RasterTest, GBoxIsClosedAtItsCorners) {
  GBox(64, 79, 184, 119, 15);
  PixelSet expected = FromSpans({{79, 64, 184}, {119, 64, 184}});
  // The sides can end at 118 because row 119 is already in the set through its span.
  for (int y = 79; y <= 118; ++y) {
    expected.insert({64, y});
    expected.insert({184, y});
  }
  EXPECT_EQ(Lit(), expected);
  for (Pixel corner : {Pixel{64, 79}, Pixel{184, 79}, Pixel{64, 119}, Pixel{184, 119}}) {
    EXPECT_EQ(At(corner.first, corner.second), 15);
  }
}

}  // namespace
