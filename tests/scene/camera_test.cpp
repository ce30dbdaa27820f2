// The view window, the viewing transform, the projection and the angle
// conversions.
#include <cmath>

#include "3d/global/tri.h"
#include "tests/scene/scene_test.h"

namespace {

// Moves the shared camera and checks where points land on the screen. SetView and Init3D prepare
// the window, then LookFrom sets From and has SetEye derive the Eye vectors that XYZtoXY projects
// with. These globals outlive a test, so the projection fixture sets them anew before each one.
// The later tests try the angle, distance and sign helpers without a camera.
void LookFrom(XYZ from) {
  From = from;
  SetEye();
}

struct ViewCase {
  int16_t l, t, r, b;
  double halfWidth, centerX, halfHeight, centerY;
};

class ViewTest : public ::testing::TestWithParam<ViewCase> {};

// The centre is the mean of two edges and the half size half their difference: 70 and 248 give 159
// and 89. The half height is negative, (24 - 174) / 2 = -75, because screen rows grow downward
// while Z grows upward.
TEST_P(ViewTest, CentresAndHalfSizes) {
  const ViewCase& c = GetParam();
  SetView(c.l, c.t, c.r, c.b);
  Init3D();
  EXPECT_EQ(ViewHalfWidth, c.halfWidth);
  EXPECT_EQ(ViewCenterX, c.centerX);
  EXPECT_EQ(ViewHalfHeight, c.halfHeight);
  EXPECT_EQ(ViewCenterY, c.centerY);
  EXPECT_EQ(Up.Z, 1.0);
  EXPECT_EQ(ClipL, c.l);
  EXPECT_EQ(ClipT, c.t);
  EXPECT_EQ(ClipR, c.r);
  EXPECT_EQ(ClipB, c.b);
}

INSTANTIATE_TEST_SUITE_P(System, ViewTest,
                         ::testing::Values(ViewCase{0, 24, 319, 174, 159.5, 159.5, -75, 99},
                                           ViewCase{70, -19, 248, 73, 89, 159, -46, 27}));

class ProjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetView(0, 24, 319, 174);
    Init3D();
    LookFrom({-10, 0, 0});
  }
  static std::pair<int32_t, int32_t> Project(XYZ p) {
    int32_t x, y;
    XYZtoXY(p, &x, &y);
    return {x, y};
  }
};

TEST_F(ProjectionTest, TheEyeLooksAlongX) {
  // The tolerance shuts out the exact square root of three, 1.7320508076, which lies 5.8e-8 away,
  // so a more precise scale would fail here.
  EXPECT_NEAR(ViewScale, 1.73205075, 5e-9);
  EXPECT_EQ(EyeForward.X, 1);
  EXPECT_EQ(EyeRight.Y, 1);
  EXPECT_EQ(EyeUp.Z, 1);
  EXPECT_EQ(EyeShift.Z, 10);
}

TEST_F(ProjectionTest, OriginAtTheCentreRightAndUpWhereExpected) {
  EXPECT_EQ(Project({0, 0, 0}), std::make_pair(160, 99));  // 159.5 goes to even
  auto [rx, ry] = Project({0, 1, 0});
  EXPECT_GT(rx, 160);
  EXPECT_EQ(ry, 99);
  auto [ux, uy] = Project({0, 0, 1});
  EXPECT_EQ(ux, 160);
  EXPECT_LT(uy, 99);
}

// The origin lies on the viewing axis and lands on the window's centre: a right edge of 5 gives
// 2.5, which goes to 2, where rounding halves up would give 3.
TEST_F(ProjectionTest, HalvesGoToEven) {
  struct Case {
    int16_t right, bottom;
    int32_t x, y;
  } cases[] = {{5, 5, 2, 2}, {7, 7, 4, 4}, {3, 1, 2, 0}, {1, 3, 0, 2}};
  for (const Case& c : cases) {
    SetView(0, 0, c.right, c.bottom);
    Init3D();
    EXPECT_EQ(Project({0, 0, 0}), std::make_pair(c.x, c.y)) << c.right << " " << c.bottom;
  }
}

TEST_F(ProjectionTest, DepthsThatRoundToZeroAreNotDividedBy) {
  // A point 0.1 right of the axis lands at h = 0.1 x ViewScale undivided.
  const int32_t undivided = std::lround(0.1 * ViewScale * 159.5 + 159.5);
  // The depth is X plus 10. Rounded, 0.5 becomes 0 and the division is skipped, leaving column
  // 187; 0.5000001 becomes 1, and dividing by the unrounded depth gives 215. A point behind the
  // eye is divided too: -0.6 puts it left of the centre, at 113.
  struct Case {
    double depth;
    bool divided;
  } cases[] = {{0, false}, {0.5, false}, {-0.5, false}, {0.25, false},
               {0.5000001, true}, {-0.6, true}, {1.5, true}, {2, true}};
  for (const Case& c : cases) {
    auto [x, y] = Project({c.depth - 10, 0.1, 0});
    const int32_t expected =
        c.divided ? static_cast<int32_t>(std::nearbyint(0.1 * ViewScale / c.depth * 159.5 + 159.5))
                  : undivided;
    EXPECT_EQ(x, expected) << "depth " << c.depth;
  }
}

TEST_F(ProjectionTest, PointsBeyondTheLongRangeComeOutAsTheIndefiniteValue) {
  auto [x, y] = Project({-9.5, 1e300, 0});
  EXPECT_EQ(x, INT32_MIN);
  EXPECT_EQ(y, 99);
}

// From straight above, the line of sight is parallel to Up, so no right-hand direction follows
// from the two; at the origin there is no line of sight at all. Normalising a zero vector would
// leave NaN in the transform.
TEST_F(ProjectionTest, ACameraOverTheOriginKeepsTheLastTransform) {
  const XYZ right = EyeRight;
  LookFrom({0, 0, 5});
  EXPECT_EQ(EyeRight.Y, right.Y);
  EXPECT_FALSE(std::isnan(EyeForward.X));
  LookFrom({0, 0, 0});
  EXPECT_FALSE(std::isnan(EyeForward.X));
}

TEST(PositionTest, TheSpecialDirections) {
  XYZ p;
  CalcPosition(0, 0, 5, &p);
  EXPECT_EQ(p.X, 5);
  EXPECT_EQ(p.Y, 0);
  EXPECT_EQ(p.Z, 0);
  CalcPosition(90, 0, 1, &p);
  EXPECT_NEAR(p.X, 0, 1e-7);
  EXPECT_NEAR(p.Y, 1, 1e-15);
  CalcPosition(0, 90, 1, &p);
  EXPECT_NEAR(p.Z, 1, 1e-15);
  EXPECT_NEAR(p.X, 0, 1e-7);
  EXPECT_NE(p.X, 0);  // the degree factor is rounded to nine digits
}

TEST(PositionTest, TheFormCamera) {
  XYZ p;
  CalcPosition(70, 20, 1.5, &p);
  EXPECT_NEAR(p.X, 1.5 * std::cos(20 * M_PI / 180) * std::cos(70 * M_PI / 180), 1e-7);
  EXPECT_NEAR(p.Y, 1.5 * std::cos(20 * M_PI / 180) * std::sin(70 * M_PI / 180), 1e-7);
  EXPECT_NEAR(p.Z, 1.5 * std::sin(20 * M_PI / 180), 1e-7);
}

TEST(PositionTest, CalcAngleUndoesCalcPosition) {
  struct Case {
    double h, v, d;
  } cases[] = {{300, 20, 4}, {21, 40, 50}, {170, -30, 3}, {0.5, 81, 1.2}, {359, 45, 2},
               {90, 0, 1}, {180, 10, 7}};
  for (const Case& c : cases) {
    XYZ p;
    CalcPosition(c.h, c.v, c.d, &p);
    double h = -1, v = -1;
    CalcAngle(&h, &v, c.d, p);
    // 360 and 180 degrees are exact, the degree factor is not: about 1e-5 off.
    EXPECT_NEAR(h, c.h, 2e-5) << c.h << " " << c.v;
    EXPECT_NEAR(v, c.v, 2e-5) << c.h << " " << c.v;
  }
}

TEST(PositionTest, CalcAngleOfNothingIsZero) {
  double h = -1, v = -1;
  CalcAngle(&h, &v, 0, {0, 0, 0});
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0);
}

// The length of (3, 0, 4) is 5, so each part doubles. A zero vector has no length to divide by and
// must stay zero.
TEST(PositionTest, ScaleToDistKeepsTheDirection) {
  double x = 3, y = 0, z = 4;
  ScaleToDist(10, &x, &y, &z);
  EXPECT_DOUBLE_EQ(x, 6);
  EXPECT_DOUBLE_EQ(z, 8);
  double a = 0, b = 0, c = 0;
  ScaleToDist(10, &a, &b, &c);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(std::isnan(b));
}

// Zero counts as a sign of its own and matches only zero, negative zero included, so testing for a
// product of at least 0 would wrongly pair 0 with 1.
TEST(PositionTest, CompareSign) {
  struct Case {
    double a, b;
    int16_t same;
  } cases[] = {{0, 0, 1},   {0, 1, 0},     {-2, -3, 1}, {2, 3, 1},   {-1, 1, 0},
               {1, -1, 0},  {-0.0, 0, 1},  {0, -1, 0},  {1e-300, 5, 1}};
  for (const Case& c : cases) EXPECT_EQ(CompareSign(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(DistanceTest, CalcDist) {
  EXPECT_EQ(CalcDist({1, 2, 3}, {4, 6, 3}), 5);
  EXPECT_EQ(CalcDist({-1, -1, -1}, {-1, -1, -1}), 0);
}

}  // namespace
