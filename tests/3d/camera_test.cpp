// The view window, the viewing transform, the projection and the angle
// conversions.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "3d/global/tri.h"
#include "tests/support/scene_fixture.h"

namespace {

void LookFrom(XYZ from) {
  From = from;
  SetEye();
}

struct ViewCase {
  int16_t l, t, r, b;
  double halfWidth, centerX, halfHeight, centerY;
};

class ViewTest : public ::testing::TestWithParam<ViewCase> {};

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
  struct Case {
    double depth;
    bool divided;
  } cases[] = {{0, false},        {0.5, false}, {-0.5, false}, {0.25, false},
               {0.5000001, true}, {-0.6, true}, {1.5, true},   {2, true}};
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

// Projects the points in batches that start at each place of the batch
// function's groups and expects every point as XYZtoXY and the int16 store
// give it.
void ExpectManySameAsOneByOne(const std::vector<XYZ>& points, const char* what) {
  for (size_t start = 0; start < 4 && start < points.size(); ++start) {
    std::vector<XY> many(points.size() - start, XY{0x5A5A, 0x5A5A});
    XYZtoXYMany(points.data() + start, many.size(), many.data());
    int wrong = 0;
    for (size_t i = 0; i < many.size(); ++i) {
      const XYZ p = points[start + i];
      int32_t x, y;
      XYZtoXY(p, &x, &y);
      if (many[i].X == static_cast<int16_t>(x) && many[i].Y == static_cast<int16_t>(y)) continue;
      char point[160];
      std::snprintf(point, sizeof point, "(%a, %a, %a)", p.X, p.Y, p.Z);
      ADD_FAILURE() << what << " from " << start << ": " << point << " gave " << many[i].X << ","
                    << many[i].Y << ", one by one " << static_cast<int16_t>(x) << ","
                    << static_cast<int16_t>(y);
      if (++wrong == 5) return;
    }
  }
}

// Each point followed by 15 copies of a point that takes the batch's common
// way, so that a point that does not sends its group alone (and every point
// that does is seen on the common way).
std::vector<XYZ> AmongCommon(const std::vector<XYZ>& points, XYZ common) {
  std::vector<XYZ> mixed;
  for (const XYZ& p : points) {
    mixed.push_back(p);
    mixed.insert(mixed.end(), 15, common);
  }
  return mixed;
}

TEST_F(ProjectionTest, ManyAtOnceAreProjectedAsOneByOne) {
  std::mt19937_64 random(14);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution(lo, hi)(random);
  };
  // Cameras all round the object, some inside it (depths of both signs and
  // near 0, pixels far off the frame), over points of the object's size and
  // a few of any size.
  for (int camera = 0; camera < 200; ++camera) {
    if (camera % 2)
      SetView(70, -19, 248, 73);
    else
      SetView(0, 24, 319, 174);
    Init3D();
    const double h = uniform(0, 360), v = uniform(-89, 89), d = uniform(0.3, 30);
    LookFrom({d * std::cos(v * kDegToRad) * std::cos(h * kDegToRad),
              d * std::cos(v * kDegToRad) * std::sin(h * kDegToRad), d * std::sin(v * kDegToRad)});
    // A camera's right has no Z; other transforms use every term of the sums.
    if (camera % 4 == 3) {
      for (XYZ* axis : {&EyeForward, &EyeRight, &EyeUp}) {
        *axis = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
      }
      EyeShift = {uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)};
    }
    std::vector<XYZ> points(1001);
    for (XYZ& p : points) {
      const double scale =
          random() % 16 ? 3 : std::ldexp(1.0, static_cast<int>(random() % 120) - 60);
      p = {uniform(-scale, scale), uniform(-scale, scale), uniform(-scale, scale)};
    }
    ExpectManySameAsOneByOne(points, "random camera");
  }

  // A camera that gives the depth and the pixel coordinates as the point's
  // own Z, X and Y: depth = Z, pixel = (X, Y) / Z (X, Y where Z is not
  // divided by). Every depth with every pixel value of the edges.
  EyeForward = {0, 0, 1};
  EyeRight = {1, 0, 0};
  EyeUp = {0, 1, 0};
  EyeShift = {0, 0, 0};
  ViewScale = ViewHalfWidth = ViewHalfHeight = 1;
  ViewCenterX = ViewCenterY = 0;
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const double depths[] = {1,
                           -1,
                           0,
                           -0.0,
                           0.5,
                           -0.5,
                           std::nextafter(0.5, 1),
                           std::nextafter(-0.5, -1),
                           std::nextafter(0.5, 0),
                           0.25,
                           1e-310,
                           1.5,
                           0x1p51,
                           -0x1p52,
                           1e300,
                           inf,
                           -inf,
                           nan};
  const double pixels[] = {0,
                           -0.0,
                           0.5,
                           1.5,
                           2.5,
                           -0.5,
                           -1.5,
                           -2.5,
                           159.5,
                           0.49999999999999994,
                           32767.5,
                           32768,
                           -32768.5,
                           65535.5,
                           65536.5,
                           -65537,
                           2147483646.5,
                           2147483647,
                           2147483647.5,
                           2147483648.0,
                           -2147483647.5,
                           -2147483648.0,
                           -2147483648.5,
                           -2147483649.0,
                           2147483648.75,
                           -2147483648.75,
                           0x1p51 - 1,
                           0x1p51 - 0.5,
                           0x1p51,
                           -0x1p51,
                           -0x1p51 + 0.5,
                           0x1p51 + 2,
                           0x1p52 + 1,
                           1e300,
                           -1e300,
                           inf,
                           -inf,
                           nan,
                           3.3,
                           -7.7};
  std::vector<XYZ> edges;
  for (double z : depths) {
    for (double x : pixels) {
      for (double y : pixels) edges.push_back({x, y, z});
    }
  }
  ExpectManySameAsOneByOne(edges, "edge");
  ExpectManySameAsOneByOne(AmongCommon(edges, {100, -50, 3}), "edge among common points");
  // Sums that come to a half, or just past one, when added in their order:
  // a depth of 0.5 is not divided by, a pixel at 0.5 goes to even. Once
  // for the depth (the pixels are depth / depth), once for the pixels
  // (depth 1).
  const double terms[] = {0.5, 1.5, -0.5, 0, 0x1p-54, -0x1p-54, 0x1p-53};
  std::vector<XYZ> ties;
  for (double x : terms) {
    for (double y : terms) {
      for (double z : terms) ties.push_back({x, y, z});
    }
  }
  for (const XYZ forward : {XYZ{1, 1, 1}, XYZ{0, 0, 0}}) {
    EyeForward = forward;
    EyeRight = EyeUp = {1, 1, 1};
    for (const XYZ shift : {XYZ{0, 0, 0}, XYZ{0x1p-54, -0x1p-54, 0}, XYZ{0, 0x1p-54, 0x1p-54}}) {
      EyeShift = shift;
      if (forward.X == 0) EyeShift.Z += 1;
      ExpectManySameAsOneByOne(AmongCommon(ties, {1, 1, 1}), "sum to a half");
    }
  }
  // The transform is the camera's again for the tests after this one.
  SetView(0, 24, 319, 174);
  Init3D();
  LookFrom({-10, 0, 0});
}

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
  } cases[] = {{300, 20, 4}, {21, 40, 50}, {170, -30, 3}, {0.5, 81, 1.2},
               {359, 45, 2}, {90, 0, 1},   {180, 10, 7}};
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

TEST(PositionTest, CompareSign) {
  struct Case {
    double a, b;
    int16_t same;
  } cases[] = {{0, 0, 1},  {0, 1, 0},    {-2, -3, 1}, {2, 3, 1},     {-1, 1, 0},
               {1, -1, 0}, {-0.0, 0, 1}, {0, -1, 0},  {1e-300, 5, 1}};
  for (const Case& c : cases) EXPECT_EQ(CompareSign(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(DistanceTest, CalcDist) {
  EXPECT_EQ(CalcDist({1, 2, 3}, {4, 6, 3}), 5);
  EXPECT_EQ(CalcDist({-1, -1, -1}, {-1, -1, -1}), 0);
}

}  // namespace
