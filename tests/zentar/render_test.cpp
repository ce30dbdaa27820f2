// The object renderer: the depth order, the faces it leaves out, the
// intro's lift and shadow, the reuse of the order, and the light marker.
#include <algorithm>
#include <cstring>
#include <random>

#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "tests/support/scene_fixture.h"
#include "zentar/zentar.h"

namespace {

constexpr uint8_t kLit = 5;    // a face section
constexpr uint8_t kOther = 6;  // another one

class RenderTest : public DrawingSceneTest {
 protected:
  void SetUp() override {
    DrawingSceneTest::SetUp();
    if (HasFatalFailure()) return;
    Sections[1] = 16;
    SectionSizes[1] = 4;
    Sections[kLit] = 64;
    SectionSizes[kLit] = 4;
    Sections[kOther] = 128;
    SectionSizes[kOther] = 4;
    SetView(0, 0, 319, 199);
    Init3D();
    From = {-10, 0, 0};
    Light = {-10, 0, 5};
    CurAction = 1;
    CurSubAction = 0;
  }
  void TearDown() override {
    CurAction = 0;
    CurSubAction = 0;
    SceneTest::TearDown();
  }
  void Put(std::vector<XYZ> vertexes, std::vector<TPlane> planes) {
    ASSERT_EQ(
        Load3DObject(WriteTempFile("render.3d", EncodeObject(MakeObject(vertexes, planes))).c_str(),
                     0),
        1);
  }
  static std::vector<TOrder> OrderList() {
    std::vector<TOrder> list(GetNumVals(3));
    for (uint16_t i = 0; i < list.size(); ++i) GetBufVal(3, i, &list[i], sizeof(TOrder));
    return list;
  }
  static std::vector<uint16_t> OrderRefs() {
    std::vector<uint16_t> refs;
    for (const TOrder& o : OrderList()) refs.push_back(o.Ref);
    return refs;
  }
  static XY Projected(uint16_t i) {
    TVertexXY v{};
    GetBufVal(2, i, &v, sizeof v);
    return v.Pos;
  }
  static XY Expect(XYZ p) {
    int32_t x, y;
    XYZtoXY(p, &x, &y);
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }
  static bool FrameIsClear() {
    return std::all_of(Frame, Frame + kFrameBytes, [](uint8_t b) { return b == 0; });
  }
  static uint8_t Pixel(XY p) { return Frame[p.Y * kFrameWidth + p.X]; }
};

// A square facing the camera at -X, made of two triangles, near the origin.
const std::vector<XYZ> kSquare = {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}};

TEST_F(RenderTest, DrawsTheLitFacesInTheViewAndTheirProjections) {
  Put(kSquare, {Face(0, 1, 2, 0, kLit), Face(0, 2, 3, 0, kLit)});
  DispObject(0, 2);
  for (uint16_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Projected(i).X, Expect(kSquare[i]).X);
    EXPECT_EQ(Projected(i).Y, Expect(kSquare[i]).Y);
  }
  const uint8_t centre = Pixel(Expect({0, 0, 0}));
  EXPECT_GE(centre, 64);
  EXPECT_LT(centre, 96);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(RenderTest, EqualDistancesAreDrawnInFaceOrder) {
  // Two faces on the same corners: the same centre, the later one on top.
  Put(kSquare, {Face(0, 1, 2, 0, kOther), Face(0, 1, 2, 0, kLit), Face(2, 3, 0, 0, kLit),
                Face(2, 3, 0, 0, kOther)});
  DispObject(0, 2);
  EXPECT_EQ(OrderRefs(), (std::vector<uint16_t>{0, 1, 2, 3}));
  EXPECT_LT(Pixel(Expect({0, 0.5, -0.5})), 96);   // face 1 over face 0
  EXPECT_GE(Pixel(Expect({0, -0.5, 0.5})), 128);  // face 3 over face 2
}

TEST_F(RenderTest, TheFarthestFaceComesFirst) {
  Put({{0, -1, -1}, {0, 1, -1}, {0, 0, 1}, {-5, -1, -1}, {-5, 1, -1}, {-5, 0, 1}},
      {Face(3, 4, 5, 0, kLit), Face(0, 1, 2, 0, kOther)});
  DispObject(0, 2);
  EXPECT_EQ(OrderRefs(), (std::vector<uint16_t>{1, 0}));
  std::vector<TOrder> list = OrderList();
  EXPECT_DOUBLE_EQ(+list[0].Dist, CalcDist(From, {0, 0, -1.0 / 3}));
  EXPECT_LT(Pixel(Expect({-5, 0, 0})), 96);  // the near face covers the far one
}

TEST_F(RenderTest, ColourZeroFacesAreLeftOut) {
  Put(kSquare, {Face(0, 1, 2, 0, 0)});
  DispObject(0, 2);
  EXPECT_TRUE(OrderList().empty());
  EXPECT_TRUE(FrameIsClear());
}

TEST_F(RenderTest, DegenerateFacesAreOrderedButNeverDrawn) {
  Put({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 1}, {0, 2, 2}, {0, 1, 0}},
      {Face(3, 3, 5, 0, kLit),  // a repeated corner
       Face(0, 1, 2, 3, kLit),  // on a line parallel to Z
       Face(0, 3, 4, 1, kLit),  // on a slanting line
       Face(0, 0, 0, 1, kLit)});
  DispObject(0, 2);
  EXPECT_EQ(OrderList().size(), 4u);
  EXPECT_TRUE(FrameIsClear());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(RenderTest, NothingHappensWithoutAnObject) {
  Put({}, {});
  AddBufVal(3);
  DispObject(0, 2);
  EXPECT_EQ(GetNumVals(3), 1);  // the lists are not even touched
  EXPECT_TRUE(FrameIsClear());
}

TEST_F(RenderTest, TheIntroLiftsForProjectionOnly) {
  Put(kSquare, {Face(0, 1, 2, 0, kLit)});
  CurAction = 0;
  DispObject(0, 2);
  EXPECT_EQ(Projected(0).X, Expect({0, -0.5, -0.2}).X);
  EXPECT_EQ(Projected(0).Y, Expect({0, -0.5, -0.2}).Y);
  // The sort measured the stored corners.
  EXPECT_DOUBLE_EQ(+OrderList()[0].Dist, CalcDist(From, {0, 1.0 / 3, -1.0 / 3}));
}

TEST_F(RenderTest, TheIntroShadowFallsFromTheLight) {
  Put({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {Face(0, 1, 2, 0, kLit)});
  From = {-8, 1, 6};
  Light = {0, 0, 10};
  CurAction = 0;
  CurSubAction = 2;
  DispObject(1, 2);
  SetEye();
  const XY s = Expect({1.0869565217, 0.5434782609, 0});
  EXPECT_EQ(Projected(0).X, s.X);
  EXPECT_EQ(Projected(0).Y, s.Y);
  // Every shadow face has the sixth colour of section 1.
  int shadow = 0;
  for (int i = 0; i < kFrameBytes; ++i) {
    if (Frame[i] != 0) {
      ASSERT_EQ(Frame[i], 16 + 5);
      ++shadow;
    }
  }
  EXPECT_GT(shadow, 0);
}

TEST_F(RenderTest, NoShadowFromAVertexLevelWithTheLight) {
  // A low face and a high one; the light is level with the high one's top.
  const std::vector<XYZ> v = {{0, -1, -1},  {0, 1, -1},  {0, 0, 0},
                              {0, -1, 0.5}, {0, 1, 0.5}, {0, 0, 1}};
  From = {-10, 0, 6};  // looking down onto the ground
  Light = {-3, 0, 1};
  Put(v, {Face(0, 1, 2, 0, kLit)});
  DispObject(1, 2);
  std::vector<uint8_t> lowOnly(Frame, Frame + kFrameBytes);
  ASSERT_FALSE(FrameIsClear());
  std::memset(Frame, 0, kFrameBytes);
  Put(v, {Face(0, 1, 2, 0, kLit), Face(3, 4, 5, 3, kLit)});
  DispObject(1, 2);
  EXPECT_EQ(std::vector<uint8_t>(Frame, Frame + kFrameBytes), lowOnly);
  EXPECT_EQ(OrderList().size(), 2u);  // both stay in the order
  // In the intro the lift counts: Z + 0.8 meets the light at 1.
  CurAction = 0;
  std::memset(Frame, 0, kFrameBytes);
  Put(v, {Face(0, 1, 2, 0, kLit)});
  Light = {-3, 0, 0.8};
  DispObject(1, 2);
  EXPECT_TRUE(FrameIsClear());
}

TEST_F(RenderTest, TheObjectPassOfPhasesTwoAndThreeDrawsTheShadowsOrder) {
  Put({{0, -1, -1}, {0, 1, -1}, {0, 0, 1}, {-5, -1, -1}, {-5, 1, -1}, {-5, 0, 1}},
      {Face(3, 4, 5, 0, kLit), Face(0, 1, 2, 0, kOther)});
  CurAction = 0;
  for (uint16_t phase : {0, 1, 2, 3}) {
    CurSubAction = phase;
    From = {-10, 0, 0};
    DispObject(1, 2);
    ASSERT_EQ(OrderRefs(), (std::vector<uint16_t>{1, 0}));
    From = {10, 0, 0};  // from the other side the order turns round
    DispObject(0, 2);
    const bool reused = phase >= 2;
    EXPECT_EQ(OrderRefs(), (reused ? std::vector<uint16_t>{1, 0} : std::vector<uint16_t>{0, 1}))
        << "phase " << phase;
  }
  // The form sorts on every call, whatever the phase holds.
  CurAction = 1;
  CurSubAction = 2;
  From = {-10, 0, 0};
  DispObject(1, 2);
  From = {10, 0, 0};
  DispObject(0, 2);
  EXPECT_EQ(OrderRefs(), (std::vector<uint16_t>{0, 1}));
}

TEST_F(RenderTest, TheOrderIsTheInsertionsOrder) {
  // Faces at a few distances, many of them tied, in random order.
  std::mt19937 random(1234);
  std::vector<XYZ> vertexes;
  std::vector<TPlane> planes;
  for (uint16_t i = 0; i < 300; ++i) {
    const double x = static_cast<double>(random() % 7);
    const double y = static_cast<double>(random() % 3);
    const uint16_t v = static_cast<uint16_t>(vertexes.size());
    vertexes.push_back({x, y - 0.1, -0.1});
    vertexes.push_back({x, y + 0.1, -0.1});
    vertexes.push_back({x, y, 0.2});
    planes.push_back(Face(v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), v,
                          random() % 5 == 0 ? 0 : kLit));
  }
  Put(vertexes, planes);
  DispObject(0, 2);
  // The insertion: each face before the first entry strictly nearer.
  std::vector<TOrder> inserted;
  for (uint16_t i = 0; i < planes.size(); ++i) {
    if (planes[i].Color == 0) continue;
    XYZ c;
    const TPlane& p = planes[i];
    CalcCenter(vertexes[p.Vs[0]], vertexes[p.Vs[1]], vertexes[p.Vs[2]], &c.X, &c.Y, &c.Z);
    const TOrder entry{i, CalcDist(From, c)};
    auto at = std::find_if(inserted.begin(), inserted.end(),
                           [&](const TOrder& o) { return o.Dist < entry.Dist; });
    inserted.insert(at, entry);
  }
  const std::vector<TOrder> list = OrderList();
  ASSERT_EQ(list.size(), inserted.size());
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(+list[i].Ref, +inserted[i].Ref) << i;
    EXPECT_EQ(+list[i].Dist, +inserted[i].Dist) << i;
  }
}

class MarkerTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Put(kSquare, {Face(0, 1, 2, 0, 0)});  // nothing of the object shows
    CurAction = 0;
    CurSubAction = 1;
    Light = {-5, 0.4, 0.3};
  }
  XY Where() {
    SetEye();
    return Expect(Light);
  }
  bool Marked(XY p) {
    return Pixel(p) == 15 && Pixel({static_cast<int16_t>(p.X - 1), p.Y}) == 1 &&
           Pixel({static_cast<int16_t>(p.X + 1), p.Y}) == 1 &&
           Pixel({p.X, static_cast<int16_t>(p.Y - 1)}) == 1 &&
           Pixel({p.X, static_cast<int16_t>(p.Y + 1)}) == 1;
  }
};

TEST_F(MarkerTest, OnlyStrictlyInsideTheClipRectangle) {
  const XY p = Where();
  struct Case {
    int16_t l, t, r, b;
    bool drawn;
  } cases[] = {
      {static_cast<int16_t>(p.X - 1), static_cast<int16_t>(p.Y - 1), static_cast<int16_t>(p.X + 1),
       static_cast<int16_t>(p.Y + 1), true},
      {p.X, 0, 319, 199, false},
      {0, p.Y, 319, 199, false},
      {0, 0, p.X, 199, false},
      {0, 0, 319, p.Y, false},
  };
  for (const Case& c : cases) {
    std::memset(Frame, 0, kFrameBytes);
    GSetClip(c.l, c.t, c.r, c.b);
    DispObject(0, 2);
    if (c.drawn) {
      EXPECT_TRUE(Marked(p));
      EXPECT_EQ(std::count(Frame, Frame + kFrameBytes, 0), kFrameBytes - 5);
    } else {
      EXPECT_TRUE(FrameIsClear()) << c.l << " " << c.t << " " << c.r << " " << c.b;
    }
  }
}

TEST_F(MarkerTest, OnlyInPhaseOneOfTheIntroAndAwayFromTheCamera) {
  DispObject(0, 2);
  EXPECT_TRUE(Marked(Where()));
  struct Case {
    uint16_t action, phase;
  } cases[] = {{0, 0}, {0, 2}, {0, 3}, {1, 1}};
  for (const Case& c : cases) {
    std::memset(Frame, 0, kFrameBytes);
    CurAction = c.action;
    CurSubAction = c.phase;
    DispObject(0, 2);
    EXPECT_TRUE(FrameIsClear()) << c.action << " " << c.phase;
  }
  CurAction = 0;
  CurSubAction = 1;
  std::memset(Frame, 0, kFrameBytes);
  Light = From;
  DispObject(0, 2);
  EXPECT_TRUE(FrameIsClear());
}

TEST_F(MarkerTest, ArmsBeyondTheFrameAreNotWritten) {
  // With a clip rectangle wider than the frame, a marker on the frame's
  // left column loses its left arm instead of wrapping to the row above.
  GSetClip(-10, -10, 400, 400);
  for (double y = -6.5; y < -5; y += 0.0005) {
    Light = {0, y, 0};
    if (Where().X == 0) break;
  }
  const XY p = Where();
  ASSERT_EQ(p.X, 0);
  DispObject(0, 2);
  EXPECT_EQ(Pixel(p), 15);
  EXPECT_EQ(Frame[p.Y * kFrameWidth - 1], 0);
  EXPECT_EQ(std::count(Frame, Frame + kFrameBytes, 0), kFrameBytes - 4);
}

}  // namespace
