// The typed value buffers: growth and shrinking by whole buffers, cleared
// values, and every failure with its two lines and the state left as it was.
#include <cstring>
#include <functional>

#include "3d/global/buffer.h"
#include "3d/global/buffer_view.h"
#include "dos/far_heap.h"
#include "tests/support/scene_fixture.h"

namespace {

// Drives the typed value buffers through their public calls on a freshly set up module, then
// checks counts, blocks held, bytes read back, far-heap room and the two-line reports. Most tests
// fill a type with Fill, whose bytes tell one value from its neighbours, and then take values
// away, free the type or read it. Failing calls sit in the table kFailures, and one parameterized
// test runs them between two snapshots of all eight types. Tests of limits and of memory set the
// module up again themselves, often after UninitBufs, so that free room is measured from an empty
// module.
class BufferTest : public SceneTest {
 protected:
  // The buffers are set up after the base fixture, so a test starts with its types empty whatever
  // the base did.
  void SetUp() override {
    SceneTest::SetUp();
    InitSystemBufs();
  }
  // Adds n values to a type and stores value number k as bytes k + 1.
  void Fill(uint16_t type, uint16_t size, int n) {
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its own
    // checks.
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(AddBufVal(type), 1);
      // The value just added is the last one. Counting from the type's own total lets a second
      // Fill carry on: after 208 values, the next gets number 208 and bytes of 209.
      const uint16_t k = GetNumVals(static_cast<int16_t>(type)) - 1;
      // The byte wraps, so value 255 is stored as zeros and value 256 as ones.
      std::vector<uint8_t> v(size, static_cast<uint8_t>(k + 1));
      ASSERT_EQ(SetBufVal(type, k, v.data(), size), 1);
    }
  }
};

TEST_F(BufferTest, AValueBeyondAFullBufferTakesTheNext) {
  Fill(0, 24, 208);  // 5000-byte buffers hold 208 values of 24 bytes
  EXPECT_EQ(BufBlocksHeld(0), 1);
  // 208 x 24 = 4,992 leaves 8 bytes, too few for another value, and a value is not split between
  // buffers.
  Fill(0, 24, 1);
  EXPECT_EQ(BufBlocksHeld(0), 2);
  TVertex v;
  ASSERT_EQ(GetBufVal(0, 208, &v, 24), 1);
  uint8_t expected[24];
  std::memset(expected, 209, sizeof expected);
  EXPECT_EQ(std::memcmp(&v, expected, 24), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BufferTest, DeletingDownToNothingKeepsTheFirstBuffer) {
  // A buffer holds 5000 / 10 = 500 values, so the last of these 501 opens a second one.
  Fill(1, 10, 501);
  ASSERT_EQ(BufBlocksHeld(1), 2);
  ASSERT_EQ(DelBufVal(1), 1);
  EXPECT_EQ(BufBlocksHeld(1), 1);  // value 500 was alone in the second
  while (GetNumVals(1) > 0) ASSERT_EQ(DelBufVal(1), 1);
  EXPECT_EQ(BufBlocksHeld(1), 1);
  // Adding again uses that buffer, and its place still holds the old bytes.
  const unsigned long allocations = dos::far_heap_allocations();
  ASSERT_EQ(AddBufVal(1), 1);
  EXPECT_EQ(dos::far_heap_allocations(), allocations);
  TPlane p;
  ASSERT_EQ(GetBufVal(1, 0, &p, 10), 1);
  // Value 0 was filled with ones, and neither deleting it nor adding it again has cleared them.
  EXPECT_EQ(p.Flag, 1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BufferTest, NewValuesReadAsZerosAfterTheTypeIsMadeAgain) {
  // 600 values of 10 bytes need two buffers, so the zeros are checked in a first and in a later
  // buffer.
  Fill(3, 10, 600);
  ASSERT_EQ(FreeBufType(3), 1);
  EXPECT_EQ(GetNumVals(3), 0);
  ASSERT_EQ(AllocBufType(3, 10), 1);
  for (int i = 0; i < 600; ++i) {
    ASSERT_EQ(AddBufVal(3), 1);
    uint8_t v[10];
    // Filled with something other than zero, so that a read that wrote nothing would fail the
    // check below.
    std::memset(v, 0xAA, sizeof v);
    ASSERT_EQ(GetBufVal(3, static_cast<uint16_t>(i), v, 10), 1);
    for (uint8_t b : v) ASSERT_EQ(b, 0) << "value " << i;
  }
}

TEST_F(BufferTest, ATypeCanComeBackWithAnotherValueSize) {
  Fill(2, 4, 3);
  ASSERT_EQ(FreeBufType(2), 1);
  ASSERT_EQ(AllocBufType(2, 2500), 1);
  Fill(2, 2500, 3);
  EXPECT_EQ(BufBlocksHeld(2), 2);  // two values of 2500 bytes a buffer
}

// One failing call: its result, its two lines, and that nothing changed.
struct FailureCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Brings the module into the state the failure needs; null where the fresh set-up will do.
  std::function<void(BufferTest&)> before;
  std::function<int16_t()> call;
  Report report;
};

// The values are never written: the cases need only the count.
void AddTypeZeroValues(int n) {
  for (int i = 0; i < n; ++i) AddBufVal(0);
}

// Types run from 0 to 7, so 8 is the first number out of range, and 4 to 7 are free after set-up.
// The size cases free type 2 first, so that the size is all that is wrong. When AddBufVal runs out
// of heap, the report names AllocBuf, the inner call that failed, and AddBufVal adds none of its
// own.
const FailureCase kFailures[] = {
    {"AllocBufTypeNumberTooLarge",
     nullptr,
     [] { return AllocBufType(8, 4); },
     {"AllocBufType failed:", "too many buf types!"}},
    {"AllocBufTypeSizeZero",
     [](BufferTest&) { FreeBufType(2); },
     [] { return AllocBufType(2, 0); },
     {"AllocBufType failed:", "value size = 0!"}},
    {"AllocBufTypeSizeAboveBuffer",
     [](BufferTest&) { FreeBufType(2); },
     [] { return AllocBufType(2, 5001); },
     {"AllocBufType failed:", "value size too big!"}},
    {"AllocBufTypeInUse",
     [](BufferTest&) { AddTypeZeroValues(3); },
     [] { return AllocBufType(0, 24); },
     {"AllocBufType failed:", "buf type full!"}},
    {"FreeBufTypeFree",
     nullptr,
     [] { return FreeBufType(5); },
     {"FreeBufType failed:", "buf type empty!"}},
    {"FreeBufTypeNumberTooLarge",
     nullptr,
     [] { return FreeBufType(8); },
     {"FreeBufType failed:", "type out of range!"}},
    {"AllocBufNumberTooLarge",
     nullptr,
     [] { return AllocBuf(8); },
     {"AllocBuf failed:", "type out of range!"}},
    {"AllocBufHeapExhausted",
     [](BufferTest&) { dos::far_heap_fail_allocation(1); },
     [] { return AllocBuf(0); },
     {"AllocBuf failed:", "can't allocate!"}},
    {"FreeBufNumberTooLarge",
     nullptr,
     [] { return FreeBuf(8); },
     {"FreeBuf failed:", "type out of range!"}},
    {"FreeBufNone", nullptr, [] { return FreeBuf(0); }, {"FreeBuf failed:", "no buffers!"}},
    {"AddBufValNumberTooLarge",
     nullptr,
     [] { return AddBufVal(8); },
     {"AddBufVal failed:", "type out of range!"}},
    {"AddBufValNegativeNumber",
     nullptr,
     [] { return AddBufVal(static_cast<uint16_t>(-1)); },
     {"AddBufVal failed:", "type out of range!"}},
    {"AddBufValFreeType",
     nullptr,
     [] { return AddBufVal(6); },
     {"AddBufVal failed:", "buf type empty!"}},
    {"AddBufValHeapExhausted",
     [](BufferTest&) { dos::far_heap_fail_allocation(1); },
     [] { return AddBufVal(0); },
     {"AllocBuf failed:", "can't allocate!"}},
    {"DelBufValNumberTooLarge",
     nullptr,
     [] { return DelBufVal(8); },
     {"DelBufVal failed:", "type out of range!"}},
    {"DelBufValEmpty",
     nullptr,
     [] { return DelBufVal(0); },
     {"DelBufVal failed:", "no buffer values!"}},
    {"SetBufValNumberTooLarge",
     nullptr,
     [] {
       uint8_t v[4] = {};
       return SetBufVal(8, 0, v, 4);
     },
     {"SetBufVal failed:", "type out of range!"}},
    {"SetBufValAtTheCount",
     [](BufferTest&) { AddTypeZeroValues(2); },
     [] {
       // Two values have numbers 0 and 1, so 2 is the first refused.
       uint8_t v[24] = {};
       return SetBufVal(0, 2, v, 24);
     },
     {"SetBufVal failed:", "value out of range!"}},
    {"SetBufValOnAFreeType",
     nullptr,
     [] {
       // A free type counts no values, so even number 0 is reported as a value out of range.
       uint8_t v[4] = {};
       return SetBufVal(7, 0, v, 4);
     },
     {"SetBufVal failed:", "value out of range!"}},
    {"SetBufValPastTheBuffer",
     [](BufferTest&) { AddTypeZeroValues(208); },
     [] {
       // Value 207 starts at 207 x 24 = 4,968, and 40 bytes from there end at 5,008, past the
       // 5,000 of the buffer.
       uint8_t v[40] = {};
       return SetBufVal(0, 207, v, 40);
     },
     {"SetBufVal failed:", "value size too big!"}},
    {"GetBufValNumberTooLarge",
     nullptr,
     [] {
       uint8_t v[4];
       return GetBufVal(9, 0, v, 4);
     },
     {"GetBufVal failed:", "type out of range!"}},
    {"GetBufValAtTheCount",
     nullptr,
     [] {
       uint8_t v[24];
       return GetBufVal(0, 0, v, 24);
     },
     {"GetBufVal failed:", "value out of range!"}},
    {"GetBufValPastTheBuffer",
     [](BufferTest&) { AddTypeZeroValues(208); },
     [] {
       uint8_t v[40];
       return GetBufVal(0, 207, v, 40);
     },
     {"GetBufVal failed:", "value size too big!"}},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one BufferTest has.
class BufferFailureTest : public BufferTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BufferFailureTest, ReportsAndChangesNothing) {
  const FailureCase& c = GetParam();
  // Runs before the snapshot, so that its own changes are not taken for those of the failing call.
  if (c.before) c.before(*this);
  uint16_t vals[8], blocks[8];
  for (uint16_t t = 0; t < 8; ++t) {
    vals[t] = GetNumVals(static_cast<int16_t>(t));
    blocks[t] = BufBlocksHeld(t);
  }
  ClearReports();
  EXPECT_EQ(c.call(), 0);
  // The whole list is compared, so a second report from an outer or inner call fails too.
  EXPECT_EQ(Reports(), std::vector<Report>{c.report});
  for (uint16_t t = 0; t < 8; ++t) {
    EXPECT_EQ(GetNumVals(static_cast<int16_t>(t)), vals[t]) << "type " << t;
    EXPECT_EQ(BufBlocksHeld(t), blocks[t]) << "type " << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Each, BufferFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BufferTest, TheValueAfterTheLastThatFitsIsRefused) {
  // Two buffers of 100 bytes hold ten values of 10 bytes each, so value 21 would need a third
  // buffer.
  InitBufs(2, 1, 100);
  AllocBufType(0, 10);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(AddBufVal(0), 1);
  ClearReports();
  EXPECT_EQ(AddBufVal(0), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{"AllocBuf failed:", "too many buffers!"}}));
  EXPECT_EQ(GetNumVals(0), 20);
  uint8_t v[10] = {};
  // The refused add left the count at 20, so number 20 is still out of range.
  EXPECT_EQ(SetBufVal(0, 20, v, 10), 0);
  EXPECT_EQ(Reports().back(), (Report{"SetBufVal failed:", "value out of range!"}));
}

TEST_F(BufferTest, AFailedSetUpLeavesAnEmptyModule) {
  UninitBufs();
  const unsigned long free = dos::farcoreleft();
  // Set-up makes four allocations, the address table and three tables of counts, and each is made
  // to fail in turn.
  for (unsigned long n = 1; n <= 4; ++n) {
    ClearReports();
    dos::far_heap_fail_allocation(n);
    EXPECT_EQ(InitBufs(50, 8, 5000), 0) << "allocation " << n;
    dos::far_heap_fail_allocation(0);
    EXPECT_EQ(Reports(), (std::vector<Report>{{"InitBuf failed:", "can't allocate!"}}));
    // Blocks obtained before the failing one must have been given back: three of them when the
    // fourth fails.
    EXPECT_EQ(dos::farcoreleft(), free) << "allocation " << n;
    // Every type is now out of range; nothing is read through a null table.
    EXPECT_EQ(GetNumVals(0), 0);
    EXPECT_EQ(AllocBufType(0, 24), 0);
    EXPECT_EQ(Reports().back(), (Report{"AllocBufType failed:", "too many buf types!"}));
    EXPECT_EQ(UninitBufs(), 1);
  }
}

TEST_F(BufferTest, ATableBeyondSixteenBitsIsRefused) {
  ClearReports();
  EXPECT_EQ(InitBufs(2048, 8, 100), 0);  // 8 x 2048 x 4 = 65536
  EXPECT_EQ(Reports(), (std::vector<Report>{{"InitBuf failed:", "can't allocate!"}}));
  // 8 x 2047 x 4 = 65,504 still fits in 16 bits, and the earlier refusal does not stop a new
  // set-up.
  EXPECT_EQ(InitBufs(2047, 8, 100), 1);
}

TEST_F(BufferTest, TheTablesTakeTheirDesignedRoom) {
  // The table of 400 far addresses (4 bytes each) and three tables of 8
  // counts, each block a paragraph-aligned far-heap block with its header:
  // 1,616 + 3 x 32 bytes.
  UninitBufs();
  const unsigned long free = dos::farcoreleft();
  ASSERT_EQ(InitBufs(50, 8, 5000), 1);
  // 1,600 + 16 bytes for the addresses and 16 + 16 for each table of counts make 1,616 + 96 =
  // 1,712.
  EXPECT_EQ(free - dos::farcoreleft(), 1712u);
}

TEST_F(BufferTest, AViewReachesEveryValueAndRefusesWhatTheCallsWouldRefuse) {
  Fill(0, 24, 500);  // three buffers of 208 values
  BufView view;
  ASSERT_TRUE(view.Take(0, 24));
  ASSERT_EQ(view.count(), 500);
  // Both sides of each buffer boundary, 207/208 and 415/416, with the first and last values.
  for (uint16_t n : {0, 207, 208, 415, 416, 499}) {
    uint8_t viaCall[24];
    ASSERT_EQ(GetBufVal(0, n, viaCall, 24), 1);
    EXPECT_EQ(std::memcmp(view.At(n), viaCall, 24), 0) << n;
  }
  // A size other than the type's, a free type, a type out of range.
  EXPECT_FALSE(view.Take(0, 10));
  EXPECT_FALSE(view.Take(4, 24));
  EXPECT_FALSE(view.Take(8, 24));
  // A refused Take also drops the view held before it, and unlike the calls it reports nothing.
  EXPECT_EQ(view.count(), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BufferTest, AStampChangesWithEveryChangeOfItsType) {
  Fill(1, 10, 3);
  const uint8_t v[10] = {7};
  BufView view;
  // The order matters: each change works on the state the one before left, so the type is freed
  // before it is made again. The full set-up comes last because it touches the other types as
  // well.
  const std::vector<std::function<void()>> changes = {
      [] { AddBufVal(1); },     [&] { SetBufVal(1, 0, v, 10); },
      [] { DelBufVal(1); },     [&] { view.Take(1, 10, BufView::kReadWrite); },
      [] { FreeBufType(1); },   [] { AllocBufType(1, 10); },
      [] { InitSystemBufs(); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    const uint32_t before = BufStamp(1), other = BufStamp(0);
    changes[i]();
    EXPECT_NE(BufStamp(1), before) << "change " << i;
    // The last change is left out, as it sets up type 0 too.
    if (i + 1 < changes.size()) {
      EXPECT_EQ(BufStamp(0), other) << "change " << i;
    }
  }
  // Reading changes nothing.
  const uint32_t before = BufStamp(1);
  uint8_t out[10];
  // The set-up above emptied type 1, so there must be a value to read.
  AddBufVal(1);
  const uint32_t added = BufStamp(1);
  GetBufVal(1, 0, out, 10);
  // Without kReadWrite a view leaves the stamp alone; with it, the Take itself counts as a change.
  view.Take(1, 10);
  EXPECT_EQ(BufStamp(1), added);
  EXPECT_NE(added, before);
}

TEST_F(BufferTest, UninitBufsOnAnEmptyModuleDoesNothing) {
  UninitBufs();
  const unsigned long free = dos::farcoreleft();
  EXPECT_EQ(UninitBufs(), 1);
  EXPECT_EQ(dos::farcoreleft(), free);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BufferTest, UninitBufsReturnsEveryBlock) {
  UninitBufs();
  const unsigned long free = dos::farcoreleft();
  InitSystemBufs();
  Fill(0, 24, 500);
  Fill(3, 10, 20);
  // A second set-up releases the first before it starts.
  InitSystemBufs();
  Fill(1, 10, 700);
  EXPECT_EQ(UninitBufs(), 1);
  EXPECT_EQ(dos::farcoreleft(), free);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BufferTest, CountsOfNumbersOutOfRangeAreZero) {
  Fill(0, 24, 3);
  EXPECT_EQ(GetNumVals(0), 3);
  EXPECT_EQ(GetNumVals(8), 0);
  // The number is signed here, so negative ones have to be refused as well as those from 8 up.
  EXPECT_EQ(GetNumVals(-1), 0);
  EXPECT_EQ(GetNumVals(INT16_MIN), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BufferTest, CapacityFollowsTheLimits) {
  // Only whole values count: 5000 / 24 gives 208 a buffer, in at most 50 buffers.
  EXPECT_EQ(BufCapacity(0, 24), 50 * 208);
  EXPECT_EQ(BufCapacity(1, 10), 50 * 500);
  EXPECT_EQ(BufCapacity(8, 10), 0);
  EXPECT_EQ(BufCapacity(0, 5001), 0);
  InitBufs(2000, 8, 60000);
  // 2000 buffers of 60,000 one-byte values would be 120,000,000, so the result stops at 65,535.
  EXPECT_EQ(BufCapacity(0, 1), 0xFFFF);  // value numbers are 16-bit
}

}  // namespace
