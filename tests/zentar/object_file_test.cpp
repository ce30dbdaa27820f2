// The shipped ZENTAR.3D: its header, and the constraints the drawing relies
// on, checked on the file as the program loads it.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "3d/global/buffer.h"
#include "dos/system/data_files.h"
#include "tests/support/scene_fixture.h"
#include "zentar/render_parts.h"
#include "zentar/zentar.h"

namespace {

class ShippedObjectTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    dos::set_data_dir(ZENTAR_DATA_DIR);
    InitSystemBufs();
    ASSERT_EQ(Load3DObject("ZENTAR.3D", 0), 1);
    vertexes.resize(GetNumVals(0));
    for (uint16_t i = 0; i < vertexes.size(); ++i) GetBufVal(0, i, &vertexes[i], 24);
    planes.resize(GetNumVals(1));
    for (uint16_t i = 0; i < planes.size(); ++i) GetBufVal(1, i, &planes[i], 10);
  }
  void TearDown() override {
    dos::set_data_dir("");
    SceneTest::TearDown();
  }
  std::vector<TVertex> vertexes;
  std::vector<TPlane> planes;
};

TEST_F(ShippedObjectTest, HeaderCarriesTheSignatureAndVersion) {
  int file = open(ZENTAR_DATA_DIR "/ZENTAR.3D", O_RDONLY);
  ASSERT_GE(file, 0);
  uint8_t header[kObjectHeaderBytes];
  ASSERT_EQ(read(file, header, sizeof header), kObjectHeaderBytes);
  close(file);
  EXPECT_EQ(std::memcmp(header, "ZENTAR3D", 8), 0);
  EXPECT_EQ(header[8] | (header[9] << 8), 1);
  for (int i = 10; i < kObjectHeaderBytes; ++i) EXPECT_EQ(header[i], 0) << i;
}

TEST_F(ShippedObjectTest, SizeFitsTheStartUpBuffers) {
  EXPECT_GE(planes.size(), 300u);
  EXPECT_LE(planes.size(), 5000u);
  EXPECT_LE(vertexes.size(), 50u * 208);
}

// The shadow phases of the intro light the object from LightH 87, LightV 50
// at a distance that closes in on 1.8 from at most 2. A vertex of the lifted
// object level with or above that light would cast no shadow point, and its
// faces would drop out of the shadow: every vertex must cast one, on the
// ground, for every light the phases can have.
TEST_F(ShippedObjectTest, EveryVertexCastsAShadowUnderTheShadowPhasesLight) {
  const uint16_t saved_action = CurAction;
  const XYZ saved_light = Light;
  CurAction = kIntroAction;
  const render::Pass shadow{true, false, 2};
  for (double distance : {1.8, 1.9, 2.0}) {
    CalcPosition(87, 50, distance, &Light);
    for (size_t i = 0; i < vertexes.size(); ++i) {
      XYZ p = vertexes[i].Pos;
      EXPECT_TRUE(render::PassPoint(shadow, &p)) << "vertex " << i << ", light at " << distance;
      EXPECT_EQ(p.Z, 0) << "vertex " << i;
    }
  }
  CurAction = saved_action;
  Light = saved_light;
}

TEST_F(ShippedObjectTest, FacesAreSoundAndLookTowardTheirDir) {
  for (size_t i = 0; i < planes.size(); ++i) {
    const TPlane& p = planes[i];
    const XYZ a = vertexes[p.Vs[0]].Pos, b = vertexes[p.Vs[1]].Pos, c = vertexes[p.Vs[2]].Pos;
    const XYZ n = PlaneCross(a, b, c);
    const double area2 = std::sqrt(n.X * n.X + n.Y * n.Y + n.Z * n.Z);
    EXPECT_GT(area2, 1e-9) << "face " << i;
    XYZ centre;
    CalcCenter(a, b, c, &centre.X, &centre.Y, &centre.Z);
    const XYZ d = vertexes[p.Dir].Pos;
    const double side = n.X * (d.X - centre.X) + n.Y * (d.Y - centre.Y) + n.Z * (d.Z - centre.Z);
    EXPECT_GT(side, 0) << "face " << i;
    EXPECT_TRUE(p.Color == 5 || p.Color == 6 || p.Color == 7) << "face " << i;
  }
}

TEST_F(ShippedObjectTest, UsesThreeColourSections) {
  bool used[8] = {};
  for (const TPlane& p : planes) used[p.Color & 7] = true;
  EXPECT_TRUE(used[5] && used[6] && used[7]);
}

}  // namespace
