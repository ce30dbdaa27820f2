// Face normals, the angle-like measure and the shade of a face.
#include <cmath>

#include "3d/global/glib_low.h"
#include "tests/scene/scene_test.h"

namespace {

XYZ Normal(XYZ a, XYZ b, XYZ c) {
  XYZ n;
  CalcPlaneNormal(a, b, c, &n.X, &n.Y, &n.Z);
  return n;
}

TEST(NormalTest, TheCornerOrderGivesTheDirection) {
  XYZ n = Normal({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(n.X, 0);
  EXPECT_EQ(n.Y, 0);
  EXPECT_EQ(n.Z, -1);
  n = Normal({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  EXPECT_EQ(n.Z, 1);
  n = Normal({0, 0, 0}, {0, 0, 3}, {0, 2, 0});  // scaled to unit length
  EXPECT_DOUBLE_EQ(n.X, 1);
}

TEST(NormalTest, CollinearCornersGiveNoNormal) {
  XYZ n = Normal({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  EXPECT_EQ(n.X, 0);
  EXPECT_EQ(n.Y, 0);
  EXPECT_EQ(n.Z, 0);
}

TEST(CenterTest, TheCentroid) {
  double x, y, z;
  CalcCenter({0, 0, 0}, {3, 0, 0}, {0, 3, 6}, &x, &y, &z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 2);
}

TEST(VectorDiffTest, GrowsWithTheCosine) {
  struct Case {
    XYZ b;
    double diff;
  } cases[] = {{{0, 0, 5}, 0},   {{3, 0, 0}, 90},  {{0, 0, -2}, 180},
               {{0, 1, 1}, 90 * (1 - std::sqrt(0.5))}, {{0, 0, 0}, 90}};
  for (const Case& c : cases) {
    EXPECT_NEAR(CalcVectorDiff({0, 0, 1}, c.b), c.diff, 1e-12) << c.b.X << c.b.Y << c.b.Z;
  }
}

// The face (0,0,0) (1,0,0) (0,1,0): winding normal -Z, centre (1/3, 1/3, 0),
// in a section starting at 64 with 4 groups.
class ColourTest : public ::testing::Test {
 protected:
  static constexpr uint8_t kSection = 9;
  void SetUp() override {
    Sections[kSection] = 64;
    SectionSizes[kSection] = 4;
  }
  void TearDown() override {
    Sections[kSection] = 0;
    SectionSizes[kSection] = 0;
  }
  static XYZ Off(XYZ d) { return {1.0 / 3 + d.X, 1.0 / 3 + d.Y, d.Z}; }
  static double Shade(XYZ light, XYZ from, XYZ dir, uint8_t mode) {
    Light = Off(light);
    From = Off(from);
    return CalcPlaneColor({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Off(dir), kSection, mode);
  }
};

TEST_F(ColourTest, TwoSided) {
  EXPECT_DOUBLE_EQ(Shade({0, 0, -5}, {0, 0, 3}, {0, 0, 1}, 2), 93);  // along the normal
  EXPECT_DOUBLE_EQ(Shade({0, 0, 5}, {0, 0, 3}, {0, 0, 1}, 2), 93);   // along its reverse
  const double grazing = Shade({5, 0, 0}, {0, 0, 3}, {0, 0, 1}, 2);
  EXPECT_DOUBLE_EQ(grazing, 71.4);
  EXPECT_EQ(static_cast<int>(grazing), 71);
}

TEST_F(ColourTest, OneSided) {
  // The normal turns toward Dir (+Z); a camera below sees its back.
  EXPECT_EQ(Shade({0, 0, 5}, {0, 0, -3}, {0, 0, 1}, 1), 0);
  EXPECT_EQ(Shade({0, 0, -5}, {0, 0, -3}, {0, 0, 1}, 1), 0);
  // Seen from the front, lit from straight behind: held at the section's start.
  EXPECT_EQ(Shade({0, 0, -5}, {0, 0, 3}, {0, 0, 1}, 1), 64);
  EXPECT_DOUBLE_EQ(Shade({0, 0, 5}, {0, 0, 3}, {0, 0, 1}, 1), 93);
  // Edge-on counts as seen.
  EXPECT_NE(Shade({0, 0, 5}, {3, 0, 0}, {0, 0, 1}, 1), 0);
}

TEST_F(ColourTest, ModeZeroLightsTheWindingSideOnly) {
  for (XYZ from : {XYZ{0, 0, 3}, XYZ{0, 0, -3}}) {
    EXPECT_EQ(Shade({0, 0, 5}, from, {0, 0, 1}, 0), 64);  // behind the -Z normal
    EXPECT_DOUBLE_EQ(Shade({0, 0, -5}, from, {0, 0, 1}, 0), 93);
  }
}

TEST_F(ColourTest, NoSectionBeyondTheTable) {
  Light = {0, 0, -5};
  EXPECT_EQ(CalcPlaneColor({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 32, 2), 0);
  EXPECT_EQ(CalcPlaneColor({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 255, 2), 0);
}

TEST_F(ColourTest, DegenerateInputsStayFinite) {
  // Corners on one line; then camera, light and Dir all at the centre.
  Light = {1.0 / 3, 1.0 / 3, 0};
  From = Light;
  EXPECT_TRUE(std::isfinite(
      CalcPlaneColor({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}, kSection, 1)));
  EXPECT_TRUE(std::isfinite(
      CalcPlaneColor({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.0 / 3, 1.0 / 3, 0}, kSection, 1)));
}

}  // namespace
