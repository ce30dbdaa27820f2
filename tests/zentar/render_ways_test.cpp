// The renderer's two ways of drawing give the same pictures, lists and
// working records: the first drawing of an object goes through the buffer
// layer's checked calls (its lists are made then), the next ones through
// checked views of the kept lists. Random objects with ties, repeated and
// coinciding corners, faces of colour 0 and corners above the light, seen
// from random cameras in every phase.
#include <cstring>
#include <random>
#include <vector>

#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "dos/far_heap.h"
#include "tests/support/scene_fixture.h"
#include "zentar/zentar.h"

namespace {

// What a drawing leaves behind.
struct Drawn {
  std::vector<uint8_t> frame;
  std::vector<uint8_t> projected, order;  // the lists' bytes
  uint8_t records[sizeof(TVertex) + sizeof(TPlane) + sizeof(TVertexXY) + sizeof(TOrder)];
  bool operator==(const Drawn& o) const {
    return frame == o.frame && projected == o.projected && order == o.order &&
           std::memcmp(records, o.records, sizeof records) == 0;
  }
};

template <typename T>
std::vector<uint8_t> ListBytes(uint16_t type) {
  std::vector<uint8_t> bytes(GetNumVals(static_cast<int16_t>(type)) * sizeof(T));
  for (uint16_t i = 0; i < GetNumVals(static_cast<int16_t>(type)); ++i)
    GetBufVal(type, i, bytes.data() + i * sizeof(T), sizeof(T));
  return bytes;
}

Drawn Draw(int slot) {
  std::memset(Frame, 0, kFrameBytes);
  DispObject(slot, 2);
  Drawn d;
  d.frame.assign(Frame, Frame + kFrameBytes);
  d.projected = ListBytes<TVertexXY>(2);
  d.order = ListBytes<TOrder>(3);
  uint8_t* r = d.records;
  std::memcpy(r, &Vertex, sizeof Vertex);
  std::memcpy(r += sizeof Vertex, &Plane, sizeof Plane);
  std::memcpy(r += sizeof Plane, &VertexXY, sizeof VertexXY);
  std::memcpy(r += sizeof VertexXY, &Order, sizeof Order);
  return d;
}

class RenderWaysTest : public DrawingSceneTest {
 protected:
  void SetUp() override {
    DrawingSceneTest::SetUp();
    if (HasFatalFailure()) return;
    for (int s = 0; s < kNumSectionSlots; ++s) {
      Sections[s] = static_cast<int16_t>(16 + 32 * (s % 7));
      SectionSizes[s] = 4;
    }
  }
  void TearDown() override {
    CurAction = kIntroAction;
    CurSubAction = kApproachPhase;
    SceneTest::TearDown();
  }
};

// A random object on a coarse grid, so that distances tie and corners meet.
void PutRandomObject(std::mt19937& random) {
  std::vector<XYZ> vertexes;
  auto coordinate = [&] { return static_cast<double>(random() % 9) / 4 - 1; };
  for (int i = 0; i < 60; ++i) vertexes.push_back({coordinate(), coordinate(), coordinate() + 1});
  std::vector<TPlane> planes;
  auto corner = [&] { return static_cast<uint16_t>(random() % vertexes.size()); };
  for (int i = 0; i < 150; ++i) {
    const uint16_t a = corner(), b = random() % 10 == 0 ? a : corner(), c = corner();
    planes.push_back(Face(a, b, c, corner(), static_cast<uint8_t>(random() % 6)));
  }
  ASSERT_EQ(
      Load3DObject(WriteTempFile("ways.3d", EncodeObject(MakeObject(vertexes, planes))).c_str(), 0),
      1);
}

TEST_F(RenderWaysTest, BothWaysDrawTheSameInEveryPhase) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 24; ++round) {
    PutRandomObject(random);
    const bool form = round % 4 == 3;
    CurAction = form ? kFormAction : kIntroAction;
    CurSubAction = static_cast<uint16_t>(round % 4);
    if (form) {
      SetView(70, -19, 248, 73);
    } else {
      SetView(0, 24, 319, 174);
    }
    Init3D();
    CalcPosition(random() % 360, 5 + random() % 70, 2 + random() % 6, &From);
    CalcPosition(random() % 360, 10 + random() % 60, 1 + random() % 3, &Light);
    const bool reuse = !form && CurSubAction >= kShadowTurnPhase;
    // Through the calls: the lists are made now.
    const Drawn shadowByCalls = Draw(1);
    const Drawn objectByCalls = Draw(0);
    // Through the views: nothing is allocated any more.
    const unsigned long allocations = dos::far_heap_allocations();
    const Drawn shadowByViews = Draw(1);
    const Drawn objectByViews = Draw(0);
    EXPECT_EQ(dos::far_heap_allocations(), allocations) << "round " << round;
    EXPECT_TRUE(shadowByViews == shadowByCalls) << "shadow, round " << round;
    EXPECT_TRUE(objectByViews == objectByCalls) << "object, round " << round;
    if (reuse) {
      EXPECT_EQ(objectByViews.order, shadowByViews.order) << "round " << round;
    }
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
