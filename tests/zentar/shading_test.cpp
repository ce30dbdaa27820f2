// Face normals, the angle-like measure and the shade of a face.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "3d/global/glib_low.h"
#include "3d/global/shape_colors.h"
#include "tests/support/scene_fixture.h"
#include "zentar/render_parts.h"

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
  } cases[] = {{{0, 0, 5}, 0},
               {{3, 0, 0}, 90},
               {{0, 0, -2}, 180},
               {{0, 1, 1}, 90 * (1 - std::sqrt(0.5))},
               {{0, 0, 0}, 90}};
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

// A face without a normal (corners on one line), and one seen and lit from
// its own centre, has no angle to anything: every measure is the right angle,
// so it is shown and shaded edge-on, the grazing shade of TwoSided.
TEST_F(ColourTest, DegenerateInputsShadeEdgeOn) {
  Light = {1.0 / 3, 1.0 / 3, 0};
  From = Light;
  for (uint8_t mode : {0, 1, 2}) {
    EXPECT_DOUBLE_EQ(CalcPlaneColor({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1}, kSection, mode),
                     71.4)
        << "no normal, mode " << int{mode};
    EXPECT_DOUBLE_EQ(
        CalcPlaneColor({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.0 / 3, 1.0 / 3, 0}, kSection, mode),
        71.4)
        << "all at the centre, mode " << int{mode};
  }
}

// The batch gives CalcShapeColor's very bits for every face: random faces,
// lights, cameras and sections, with coordinates often on a small grid (so
// that lengths of 0, edge-on faces and exact ties come up), and shapes no
// object file holds (NaN, infinity, no normal, no Dir vector), under every
// way of showing sides; an odd count leaves a last face without a partner.
TEST(ShapeColorsTest, EveryFaceAsCalcShapeColor) {
  std::mt19937 random(14);
  const double inf = std::numeric_limits<double>::infinity(),
               nan = std::numeric_limits<double>::quiet_NaN();
  const double odd[] = {0, -0.0, 1e-200, 1e300, inf, -inf, nan};
  auto coordinate = [&](int kind) {
    if (kind < 5) return static_cast<double>(static_cast<int>(random() % 5) - 2);
    if (kind < 9) return std::uniform_real_distribution<double>(-4, 4)(random);
    return odd[random() % std::size(odd)];
  };
  auto point = [&](int oddness) {
    const int kinds = oddness ? 10 : 9;
    return XYZ{coordinate(static_cast<int>(random() % kinds)),
               coordinate(static_cast<int>(random() % kinds)),
               coordinate(static_cast<int>(random() % kinds))};
  };
  int16_t savedSections[kNumSectionSlots], savedSizes[kNumSectionSlots];
  std::memcpy(savedSections, Sections, sizeof Sections);
  std::memcpy(savedSizes, SectionSizes, sizeof SectionSizes);
  const XYZ savedLight = Light, savedFrom = From;
  for (int round = 0; round < 60; ++round) {
    const size_t count = 1 + random() % 97;
    std::vector<TPlaneShape> shapes;
    std::vector<uint8_t> colors;
    for (size_t i = 0; i < count; ++i) {
      const int oddness = round % 3 == 0 && random() % 8 == 0;
      if (random() % 4 == 0) {
        shapes.push_back({point(oddness), point(oddness), point(oddness)});
      } else {
        shapes.push_back(
            CalcPlaneShape(point(oddness), point(oddness), point(oddness), point(oddness)));
      }
      colors.push_back(random() % 6 == 0 ? static_cast<uint8_t>(random())
                                         : static_cast<uint8_t>(random() % kNumSectionSlots));
    }
    for (int s = 0; s < kNumSectionSlots; ++s) {
      Sections[s] = static_cast<int16_t>(random() % 3 == 0 ? random() : random() % 256);
      SectionSizes[s] = static_cast<int16_t>(random() % 3 == 0 ? random() : random() % 16);
    }
    TShapeColors batch;
    batch.Assign(shapes.data(), colors.data(), count);
    ASSERT_EQ(batch.size(), count);
    for (int view = 0; view < 4; ++view) {
      // A light or camera at a face's centre now and then.
      Light = random() % 5 == 0 ? shapes[random() % count].Center : point(round % 3 == 0);
      From = random() % 5 == 0 ? shapes[random() % count].Center : point(round % 3 == 0);
      for (int showSides : {0, 1, 2, 3, 255}) {
        std::vector<double> colours(count + 1, 12345.0);
        batch.Calc(static_cast<uint8_t>(showSides), colours.data());
        EXPECT_EQ(colours[count], 12345.0) << "written beyond the last face";
        for (size_t i = 0; i < count; ++i) {
          const double want = CalcShapeColor(shapes[i], colors[i], static_cast<uint8_t>(showSides));
          ASSERT_EQ(std::memcmp(&want, &colours[i], sizeof want), 0)
              << "round " << round << " face " << i << " showSides " << showSides << ": "
              << colours[i] << " instead of " << want;
        }
      }
    }
  }
  std::memcpy(Sections, savedSections, sizeof Sections);
  std::memcpy(SectionSizes, savedSizes, sizeof SectionSizes);
  Light = savedLight;
  From = savedFrom;
}

// The cases the random faces may miss, each on one face: no section, a
// light or camera at the centre (no direction: perpendicular, even for a
// normal of no finite length), a face seen edge-on or from behind under one
// side shown, a NaN brightness.
TEST_F(ColourTest, TheBatchAtTheEdges) {
  const XYZ centre{1.0 / 3, 1.0 / 3, 0};
  const TPlaneShape face = CalcPlaneShape({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const TPlaneShape nanFace{centre, {nan(""), 0, 1}, {0, 0, 1}};
  const TPlaneShape infiniteFace{centre, {HUGE_VAL, 0, 1}, {0, 0, 1}};
  struct Case {
    TPlaneShape shape;
    uint8_t color;
    XYZ light, from;
  } cases[] = {
      {face, 32, {0, 0, -5}, {0, 0, 3}},
      {face, 255, {0, 0, -5}, {0, 0, 3}},
      {face, kSection, centre, {0, 0, 3}},
      {face, kSection, {0, 0, -5}, centre},
      {face, kSection, {0, 0, 5}, {3, 0, 0}},   // edge-on
      {face, kSection, {0, 0, 5}, {0, 0, -3}},  // from behind
      {nanFace, kSection, {0, 0, 5}, {0, 0, 3}},
      {infiniteFace, kSection, centre, centre},  // 90 still, not infinity times 0
  };
  for (int showSides : {0, 1, 2, 7}) {
    for (const Case& c : cases) {
      Light = c.light;
      From = c.from;
      TShapeColors batch;
      batch.Assign(&c.shape, &c.color, 1);
      double got;
      batch.Calc(static_cast<uint8_t>(showSides), &got);
      const double want = CalcShapeColor(c.shape, c.color, static_cast<uint8_t>(showSides));
      EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
          << "colour " << int{c.color} << " showSides " << showSides << ": " << got
          << " instead of " << want;
    }
  }
}

// An object pass draws a shade's whole part, toward zero, when it is a
// 16-bit int; nothing (0) for anything else.
TEST(PassColourTest, TheWholePartWhenItFitsSixteenBits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double shade;
    int16_t colour;
  } cases[] = {{93.99, 93},   {-0.0, 0},
               {-0.99, 0},    {-5.5, -5},
               {4.9e-324, 0}, {32767.99999, 32767},
               {32768, 0},    {-32768.99999, -32768},
               {-32769, 0},   {1e300, 0},
               {-1e300, 0},   {inf, 0},
               {-inf, 0},     {std::numeric_limits<double>::quiet_NaN(), 0}};
  const render::Pass object{false, false, 2};
  for (const Case& c : cases) EXPECT_EQ(render::PassColour(object, c.shade), c.colour) << c.shade;
}

}  // namespace
