// The object file: loading into a slot's lists, and every damaged file
// refused before the lists change.
#include <cmath>
#include <functional>
#include <limits>

#include "3d/global/buffer.h"
#include "dos/far_heap.h"
#include "tests/support/scene_fixture.h"

namespace {

// Encodes objects to bytes, writes them to a temporary file, loads that file and reads the vertex
// and face lists back through the buffer layer. The valid cases compare records and counts; the
// damage table runs each bad image against a good object loaded just before and requires that
// object to survive. Slot 0 keeps vertexes in type 0 and faces in type 1, which VertexAt and
// PlaneAt read. SetUp runs the base class's first and then sets up the system buffers, which some
// tests replace with a layout of their own.
class LoaderTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    InitSystemBufs();
  }
  int16_t Load(const ObjectImage& image, int16_t slot = 0) {
    return LoadBytes(EncodeObject(image), slot);
  }
  int16_t LoadBytes(const std::vector<uint8_t>& bytes, int16_t slot = 0) {
    return Load3DObject(WriteTempFile("object.3d", bytes).c_str(), slot);
  }
  TVertex VertexAt(uint16_t i) {
    TVertex v{};
    GetBufVal(0, i, &v, sizeof v);
    return v;
  }
  TPlane PlaneAt(uint16_t i) {
    TPlane p{};
    GetBufVal(1, i, &p, sizeof p);
    return p;
  }
};

// A tetrahedron: four corners, four faces.
ObjectImage Tetrahedron() {
  // Face takes three corner indexes, the Dir index and the colour; each Dir here is the corner
  // that its face does not use.
  return MakeObject(
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {Face(0, 2, 1, 3, 5), Face(0, 1, 3, 2, 6), Face(0, 3, 2, 1, 7), Face(1, 2, 3, 0, 5)});
}

TEST_F(LoaderTest, RecordsAreStoredAsTheFileHoldsThem) {
  ObjectImage image =
      MakeObject({{1.5, -2.25, 0.125}, {-0.0, 1e-300, -7}, {3, 2, 1}}, {Face(2, 1, 0, 1, 31)});
  image.planes[0].Flag = 0xA5;
  ASSERT_EQ(Load(image), 1);
  ASSERT_EQ(GetNumVals(0), 3);
  ASSERT_EQ(GetNumVals(1), 1);
  for (uint16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(VertexAt(i).Pos.X, image.vertexes[i].Pos.X);
    EXPECT_EQ(VertexAt(i).Pos.Y, image.vertexes[i].Pos.Y);
    EXPECT_EQ(VertexAt(i).Pos.Z, image.vertexes[i].Pos.Z);
  }
  TPlane p = PlaneAt(0);
  EXPECT_EQ(p.Flag, 0xA5);
  // The unary plus passes a promoted copy, where EXPECT_EQ would otherwise bind a reference to the
  // field itself.
  EXPECT_EQ(+p.Vs[0], 2);
  EXPECT_EQ(+p.Vs[1], 1);
  EXPECT_EQ(+p.Vs[2], 0);
  EXPECT_EQ(+p.Dir, 1);
  EXPECT_EQ(p.Color, 31);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(LoaderTest, EmptyAndNegativeCountsLoadAnEmptyObject) {
  // A negative count is taken as zero and not as an error; INT16_MIN is included because its
  // negation does not fit in 16 bits.
  for (int16_t nv : {0, -3, INT16_MIN}) {
    for (int16_t np : {0, -1}) {
      ObjectImage image;
      image.numVertexes = nv;
      image.numPlanes = np;
      ASSERT_EQ(Load(image), 1) << nv << " " << np;
      EXPECT_EQ(GetNumVals(0), 0);
      EXPECT_EQ(GetNumVals(1), 0);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(LoaderTest, AReloadReplacesTheListsAndLeavesTheWorkLists) {
  ASSERT_EQ(Load(Tetrahedron()), 1);
  // One value in each work list would vanish if the reload cleared more than types 0 and 1.
  AddBufVal(2);
  AddBufVal(3);
  ASSERT_EQ(Load(MakeObject({{9, 8, 7}}, {})), 1);
  EXPECT_EQ(GetNumVals(0), 1);
  EXPECT_EQ(GetNumVals(1), 0);
  EXPECT_EQ(VertexAt(0).Pos.X, 9);
  EXPECT_EQ(GetNumVals(2), 1);
  EXPECT_EQ(GetNumVals(3), 1);
}

TEST_F(LoaderTest, AFaceOfColourZeroLoadsLikeAnyOther) {
  ASSERT_EQ(Load(MakeObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {Face(0, 1, 2, 0, 0)})), 1);
  EXPECT_EQ(GetNumVals(1), 1);
  EXPECT_EQ(PlaneAt(0).Color, 0);
}

TEST_F(LoaderTest, AMissingFileKeepsTheObject) {
  ASSERT_EQ(Load(Tetrahedron()), 1);
  EXPECT_EQ(Load3DObject("/nonexistent/ZENTAR.3D", 0), 0);
  EXPECT_EQ(Load3DObject("NO-SUCH.3D", 0), 0);
  EXPECT_EQ(GetNumVals(0), 4);
  EXPECT_EQ(GetNumVals(1), 4);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(LoaderTest, SlotOneUsesTypesFourAndFive) {
  InitBufs(50, 8, 5000);  // no types allocated: releasing them reports
  ASSERT_EQ(Load(Tetrahedron(), 1), 1);
  EXPECT_EQ(GetNumVals(4), 4);
  EXPECT_EQ(GetNumVals(5), 4);
  EXPECT_EQ(Reports(), (std::vector<Report>{{"FreeBufType failed:", "buf type empty!"},
                                            {"FreeBufType failed:", "buf type empty!"}}));
}

// A damaged file, made from the tetrahedron's image.
struct DamageCase {
  const char* name;
  // A function, so that the image is built when its test runs and not with the table.
  std::function<std::vector<uint8_t>()> bytes;
  std::function<void()> before = nullptr;   // before the good object is loaded
  std::function<void()> squeeze = nullptr;  // after it, before the damaged one
};

// The change is made after MakeObject has filled in the counts, so a case can make counts and
// records disagree, such as five faces announced over four records.
std::vector<uint8_t> Damaged(const std::function<void(ObjectImage&)>& change) {
  ObjectImage image = Tetrahedron();
  change(image);
  return EncodeObject(image);
}

// The cut must not exceed the size, since the unsigned subtraction would wrap to a huge length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t by) {
  bytes.resize(bytes.size() - by);
  return bytes;
}

// An object of n vertexes and no faces.
std::vector<uint8_t> Points(int n) {
  std::vector<XYZ> v(static_cast<size_t>(n), XYZ{0.25, 0.5, 0.75});
  return EncodeObject(MakeObject(v, {}));
}

// Limits are tested at the first bad value: with four vertexes the indexes run 0 to 3, so 4 is
// refused, and colour 32 is one past the highest section, 31. NoCounts leaves three of the four
// bytes that the two counts take. In BeyondTheBuffers, eleven vertexes of 24 bytes need 264 bytes
// where the buffer holds 240.
const DamageCase kDamage[] = {
    {"NoCounts", [] { return std::vector<uint8_t>(kObjectHeaderBytes + 3, 0); }, nullptr},
    {"EmptyFile", [] { return std::vector<uint8_t>(); }, nullptr},
    {"ShortVertexRecords",
     [] {
       return Cut(EncodeObject(MakeObject({{0, 0, 0}, {1, 1, 1}}, {})), 1);
     },
     nullptr},
    {"ShortFaceRecords", [] { return Cut(EncodeObject(Tetrahedron()), 1); }, nullptr},
    {"MoreFacesAnnounced", [] { return Damaged([](ObjectImage& i) { i.numPlanes = 5; }); },
     nullptr},
    {"CornerIndexAtTheCount", [] { return Damaged([](ObjectImage& i) { i.planes[2].Vs[1] = 4; }); },
     nullptr},
    {"CornerIndexFarOut",
     [] { return Damaged([](ObjectImage& i) { i.planes[0].Vs[2] = 0xFFFF; }); }, nullptr},
    {"DirIndexAtTheCount", [] { return Damaged([](ObjectImage& i) { i.planes[3].Dir = 4; }); },
     nullptr},
    {"FacesWithoutVertexes",
     [] {
       return Damaged([](ObjectImage& i) {
         i.numVertexes = -1;
         i.vertexes.clear();
       });
     },
     nullptr},
    {"SectionBeyondTheTable",
     [] { return Damaged([](ObjectImage& i) { i.planes[1].Color = 32; }); }, nullptr},
    {"CoordinateNotANumber",
     [] {
       return Damaged(
           [](ObjectImage& i) { i.vertexes[1].Pos.Y = std::numeric_limits<double>::quiet_NaN(); });
     },
     nullptr},
    {"CoordinateInfinite",
     [] {
       return Damaged(
           [](ObjectImage& i) { i.vertexes[3].Pos.Z = std::numeric_limits<double>::infinity(); });
     },
     nullptr},
    {"BeyondTheBuffers", [] { return Points(11); },
     [] {
       InitBufs(1, 8, 240);  // room for 10 vertexes
       AllocBufType(0, 24);
       AllocBufType(1, 10);
     }},
    {"BeyondTheFarHeap", [] { return Points(2 * 208 + 1); }, nullptr,
     [] { dos::far_heap_fail_allocation(1); }},
};

class DamagedFileTest : public LoaderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsRefusedAndTheObjectStays) {
  const DamageCase& c = GetParam();
  if (c.before) c.before();
  // Three vertexes and one face differ from the tetrahedron's four and four, so a partial
  // replacement shows up in the counts.
  ASSERT_EQ(Load(MakeObject({{0.5, 0.5, 0.5}, {1, 0, 0}, {0, 1, 0}}, {Face(0, 1, 2, 0, 5)})), 1);
  const std::vector<uint8_t> bytes = c.bytes();
  if (c.squeeze) c.squeeze();
  ClearReports();
  // A file the heap has no room for is sound: it is refused as such.
  EXPECT_EQ(LoadBytes(bytes),
            std::string(c.name) == "BeyondTheFarHeap" ? kObjectNoMemory : kObjectDamaged);
  // Ends the forced failure so that it cannot reach past this load.
  dos::far_heap_fail_allocation(0);
  EXPECT_EQ(GetNumVals(0), 3);
  EXPECT_EQ(GetNumVals(1), 1);
  EXPECT_EQ(VertexAt(0).Pos.X, 0.5);
  EXPECT_EQ(+PlaneAt(0).Vs[1], 1);
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Each, DamagedFileTest, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTest, AnObjectThatFillsTheBuffersExactlyLoads) {
  // The counterpart of BeyondTheBuffers: 10 * 24 is exactly 240, and the limit itself is accepted.
  InitBufs(1, 8, 240);
  AllocBufType(0, 24);
  AllocBufType(1, 10);
  EXPECT_EQ(LoadBytes(Points(10)), 1);
  EXPECT_EQ(GetNumVals(0), 10);
}

TEST_F(LoaderTest, TheHeapFreedByTheOldObjectCounts) {
  // An object that takes most of the heap can be replaced by one as large.
  InitBufs(50, 8, 5000);
  AllocBufType(0, 24);
  AllocBufType(1, 10);
  // A 5000-byte buffer holds 5000 / 24 = 208 whole vertexes, so this object takes four buffers.
  ASSERT_EQ(LoadBytes(Points(208 * 4)), 1);
  // Leave less free than one more buffer needs.
  std::vector<void*> taken;
  while (dos::farcoreleft() > 4000) taken.push_back(dos::farmalloc(1000));
  // With at most 4000 bytes free no new 5000-byte buffer fits, so this succeeds only if the four
  // buffers of the old object count as available. A fifth would have to come from the free space,
  // so the next load is refused and the old 832 vertexes stay.
  EXPECT_EQ(LoadBytes(Points(208 * 4)), 1);
  EXPECT_EQ(LoadBytes(Points(208 * 5)), kObjectNoMemory);
  EXPECT_EQ(GetNumVals(0), 208 * 4);
  for (void* b : taken) dos::farfree(b);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(LoaderTest, TheHeaderIsNotRead) {
  std::vector<uint8_t> bytes = EncodeObject(Tetrahedron());
  // The counts begin after the header, so arbitrary header bytes must still give the same four
  // faces.
  for (int i = 0; i < kObjectHeaderBytes; ++i) bytes[i] = static_cast<uint8_t>(0xFF - i);
  EXPECT_EQ(LoadBytes(bytes), 1);
  EXPECT_EQ(GetNumVals(1), 4);
}

}  // namespace
