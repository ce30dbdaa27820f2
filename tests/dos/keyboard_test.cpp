#include "dos/keyboard.h"

#include <gtest/gtest.h>

namespace {

class Keyboard : public testing::Test {
 protected:
  void SetUp() override { dos::clear_key_queue(); }
  void TearDown() override { dos::clear_key_queue(); }
};

TEST_F(Keyboard, ExtendedKeyIsZeroThenItsScanCode) {
  ASSERT_TRUE(dos::push_key('a'));
  ASSERT_TRUE(dos::push_extended_key(72));
  ASSERT_TRUE(dos::push_key(27));
  EXPECT_EQ(dos::key_queue_length(), 4u);
  EXPECT_EQ(dos::getch(), 'a');
  EXPECT_EQ(dos::getch(), 0);
  // A reader that wanted one key leaves the scan code waiting.
  EXPECT_EQ(dos::kbhit(), 1);
  EXPECT_EQ(dos::getch(), 72);
  EXPECT_EQ(dos::getch(), 27);
  EXPECT_FALSE(dos::key_waiting());
}

TEST_F(Keyboard, KbhitConsumesNothing) {
  dos::push_key('q');
  EXPECT_EQ(dos::kbhit(), 1);
  EXPECT_EQ(dos::kbhit(), 1);
  EXPECT_EQ(dos::key_queue_length(), 1u);
}

TEST_F(Keyboard, AFullQueueDropsWholeKeys) {
  for (std::size_t i = 0; i + 1 < dos::kKeyQueueCapacity; ++i) ASSERT_TRUE(dos::push_key('x'));
  // One place left: an extended key needs two, so neither byte goes in.
  EXPECT_FALSE(dos::push_extended_key(80));
  EXPECT_EQ(dos::key_queue_length(), dos::kKeyQueueCapacity - 1);
  EXPECT_TRUE(dos::push_key('y'));
  EXPECT_FALSE(dos::push_key('z'));
  EXPECT_EQ(dos::key_queue_length(), dos::kKeyQueueCapacity);
  // The queue keeps its order across the ring's wrap.
  for (std::size_t i = 0; i + 1 < dos::kKeyQueueCapacity; ++i) ASSERT_EQ(dos::getch(), 'x');
  EXPECT_TRUE(dos::push_extended_key(80));
  EXPECT_EQ(dos::getch(), 'y');
  EXPECT_EQ(dos::getch(), 0);
  EXPECT_EQ(dos::getch(), 80);
}

}  // namespace
