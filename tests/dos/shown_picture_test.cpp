// The shown picture: video memory with the driver's pointer drawn over it
// while the driver shows it; recorded frames and dumps take it from there.
#include "dos/shown_picture.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos/host/dumps.h"
#include "dos/host/png_image.h"
#include "dos/host/recorder.h"
#include "dos/mouse_driver.h"
#include "dos/vga.h"
#include "tests/support/files.h"

namespace {

using dos::kVgaBytes;
using dos::kVgaWidth;

void Call(int16_t ax, int16_t cx = 0, int16_t dx = 0) {
  dos::MouseRegisters r{ax, 0, cx, dx};
  dos::int33(&r);
}

class ShownPicture : public testing::Test {
 protected:
  void SetUp() override {
    dos::mouse_driver_reset_state();
    for (int i = 0; i < kVgaBytes; ++i) video_[i] = static_cast<uint8_t>(40 + i % 7);
  }
  void TearDown() override { dos::mouse_driver_reset_state(); }
  std::vector<uint8_t> Shown() {
    std::vector<uint8_t> out(kVgaBytes);
    dos::compose_shown_picture(video_.data(), out.data());
    return out;
  }
  std::vector<uint8_t> video_ = std::vector<uint8_t>(kVgaBytes);
};

TEST_F(ShownPicture, HiddenPointerLeavesThePictureAsItIs) {
  EXPECT_EQ(Shown(), video_);  // before any reset
  Call(0);
  EXPECT_EQ(Shown(), video_);  // a reset hides it
  Call(1);
  Call(2);
  EXPECT_EQ(Shown(), video_);  // shown and hidden again
}

TEST_F(ShownPicture, ShownPointerHasItsTipAtTheDriverPosition) {
  Call(0);
  Call(1);
  Call(4, 200, 50);  // x in half pixels: frame pixel (100, 50)
  const std::vector<uint8_t> shown = Shown();
  auto at = [&](int x, int y) { return shown[y * kVgaWidth + x]; };
  auto under = [&](int x, int y) { return video_[y * kVgaWidth + x]; };
  EXPECT_EQ(at(100, 50), dos::kPointerOutline);  // the tip
  EXPECT_EQ(at(101, 52), dos::kPointerFill);
  EXPECT_EQ(at(101, 50), under(101, 50));  // clear dots keep the picture
  EXPECT_EQ(at(99, 50), under(99, 50));
  EXPECT_EQ(at(100, 66), under(100, 66));  // below its 16 rows
  int changed = 0;
  for (int i = 0; i < kVgaBytes; ++i) changed += shown[i] != video_[i];
  EXPECT_GT(changed, 0);
  EXPECT_LE(changed, dos::kPointerWidth * dos::kPointerHeight);
}

TEST_F(ShownPicture, PointerAtTheLastPixelIsClippedToThePicture) {
  Call(0);
  Call(1);
  Call(4, 639, 199);
  const std::vector<uint8_t> shown = Shown();  // the sanitizer build catches a stray write
  EXPECT_EQ(shown[kVgaBytes - 1], dos::kPointerOutline);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end() - kVgaWidth, video_.begin()));
}

TEST_F(ShownPicture, RecordedFramesAndTheDumpShowThePointerButVideoMemoryDoesNot) {
  const auto dir = ScratchDir("shown-picture");
  dos::vga_reset();
  dos::recorder_start(dir.string());
  dos::set_video_mode(dos::kModeGraphics);
  Call(0);
  Call(1);
  Call(4, 20, 10);
  dos::vga_show(0, video_.data(), kVgaBytes);
  dos::recorder_stop();
  ASSERT_TRUE(dos::write_dumps((dir / "dump").string()));
  EXPECT_EQ(std::vector<uint8_t>(dos::video_memory(), dos::video_memory() + kVgaBytes), video_);
  // The files are those of the composed picture, byte for byte.
  const std::vector<uint8_t> shown = Shown();
  ASSERT_NE(shown, video_);
  ASSERT_TRUE(dos::write_indexed_png((dir / "expected.png").string(), shown.data(), kVgaWidth,
                                     dos::kVgaHeight, dos::dac_entries()));
  const std::string expected = ReadFile(dir / "expected.png");
  EXPECT_TRUE(ReadFile(dir / "000001.png") == expected);
  EXPECT_TRUE(ReadFile(dir / "dump" / "vga.png") == expected);
  dos::vga_reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
