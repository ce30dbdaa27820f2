#include "dos/far_heap.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

constexpr unsigned long kArena = 64ul * 1024;

class FarHeap : public testing::Test {
 protected:
  void SetUp() override { dos::far_heap_configure(kArena); }
  void TearDown() override { dos::far_heap_configure(dos::kDefaultHeapBytes); }
  // Paragraphs a block of size bytes takes with its 4-byte header.
  static uint16_t Paragraphs(unsigned long size) {
    return static_cast<uint16_t>((size + 4 + 15) / 16);
  }
};

TEST_F(FarHeap, BlocksAreParagraphsWithAHeaderSoTheirAddressIsSSSS0004) {
  void* a = dos::farmalloc(100);
  void* b = dos::farmalloc(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(dos::far_segment(a), dos::kArenaSegment);
  EXPECT_EQ(dos::far_offset(a), 4);
  EXPECT_EQ(dos::far_segment(b), dos::kArenaSegment + Paragraphs(100));
  EXPECT_EQ(dos::far_offset(b), 4);
  // A block is ordinary host memory, aligned as the host aligns allocations,
  // and zero the first time.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
  const uint8_t* bytes = static_cast<const uint8_t*>(a);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0);
}

TEST_F(FarHeap, AddressesAreNormalisedAndMapBack) {
  uint8_t* a = static_cast<uint8_t*>(dos::farmalloc(200));
  uint16_t seg = dos::far_segment(a);
  EXPECT_EQ(dos::far_segment(a + 20), seg + 1);
  EXPECT_EQ(dos::far_offset(a + 20), 8);
  EXPECT_EQ(dos::far_pointer(seg, 4), a);
  EXPECT_EQ(dos::far_pointer(seg - 1, 20), a);  // the same byte by another name
  EXPECT_EQ(dos::far_pointer(dos::kArenaSegment - 1, 15), nullptr);
  EXPECT_EQ(dos::far_pointer(dos::kArenaSegment + kArena / 16, 0), nullptr);
  EXPECT_EQ(dos::far_pointer(0xA000, 0), nullptr);
  int outside = 0;
  EXPECT_EQ(dos::far_segment(&outside), 0);
}

TEST_F(FarHeap, CoreLeftIsTheSpaceAboveTheHighestBlock) {
  EXPECT_EQ(dos::farcoreleft(), kArena);
  void* a = dos::farmalloc(100);
  void* b = dos::farmalloc(100);
  EXPECT_EQ(dos::farcoreleft(), kArena - 2 * 16ul * Paragraphs(100));
  dos::farfree(a);  // a hole below b does not count
  EXPECT_EQ(dos::farcoreleft(), kArena - 2 * 16ul * Paragraphs(100));
  dos::farfree(b);  // everything merges back
  EXPECT_EQ(dos::farcoreleft(), kArena);
}

TEST_F(FarHeap, FreedSpaceIsReusedFirstFitAndMerged) {
  void* a = dos::farmalloc(1000);
  void* b = dos::farmalloc(1000);
  void* c = dos::farmalloc(1000);
  dos::farfree(a);
  dos::farfree(b);
  // a and b merged: a block of twice the size fits where a was.
  void* d = dos::farmalloc(2000);
  EXPECT_EQ(d, a);
  void* e = dos::farmalloc(10);
  EXPECT_GT(e, c);
  dos::farfree(c);
  void* f = dos::farmalloc(10);  // first fit: c's place, below e
  EXPECT_EQ(f, c);
}

TEST_F(FarHeap, FreeIgnoresNullForeignAndRepeatedPointers) {
  void* a = dos::farmalloc(64);
  int foreign = 0;
  dos::farfree(nullptr);
  dos::farfree(&foreign);
  dos::farfree(static_cast<uint8_t*>(a) + 16);  // inside a block, not its address
  EXPECT_EQ(dos::farmalloc(64), static_cast<uint8_t*>(a) + 16 * Paragraphs(64));
  dos::farfree(a);
  dos::farfree(a);
  EXPECT_EQ(dos::farmalloc(64), a);
}

TEST_F(FarHeap, TheNthAllocationFromNowFails) {
  EXPECT_NE(dos::farmalloc(16), nullptr);
  dos::far_heap_fail_allocation(2);
  EXPECT_NE(dos::farmalloc(16), nullptr);
  EXPECT_EQ(dos::farmalloc(16), nullptr);
  EXPECT_NE(dos::farmalloc(16), nullptr);
  EXPECT_EQ(dos::far_heap_allocations(), 4u);
}

TEST_F(FarHeap, ExhaustionFailsAndLeavesTheHeapUsable) {
  EXPECT_EQ(dos::farmalloc(0), nullptr);
  EXPECT_EQ(dos::farmalloc(kArena), nullptr);  // the header does not fit
  EXPECT_EQ(dos::farmalloc(~0ul), nullptr);
  void* all = dos::farmalloc(kArena - 4);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(dos::farcoreleft(), 0u);
  EXPECT_EQ(dos::farmalloc(1), nullptr);
  dos::farfree(all);
  EXPECT_NE(dos::farmalloc(1), nullptr);
}

TEST_F(FarHeap, TheDefaultHeapReachesNoFurtherThanVideoMemory) {
  dos::far_heap_configure(dos::kDefaultHeapBytes);
  EXPECT_EQ(dos::farcoreleft(), 560ul * 1024);
  EXPECT_LE(dos::kArenaSegment + dos::kDefaultHeapBytes / 16, 0xA000u);
  dos::far_heap_configure(10ul * 1024 * 1024);  // limited, not taken as given
  EXPECT_EQ(dos::farcoreleft(), dos::kMaxArenaBytes);
  EXPECT_EQ(dos::kArenaSegment + dos::kMaxArenaBytes / 16, 0x10000u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(FarHeap, WritingPastAFarBlockIsCaught) {
  uint8_t* a = static_cast<uint8_t*>(dos::farmalloc(100));
  a[99] = 1;
  EXPECT_DEATH({ a[100] = 1; }, "use-after-poison|heap-buffer-overflow|AddressSanitizer");
}
#endif

}  // namespace
