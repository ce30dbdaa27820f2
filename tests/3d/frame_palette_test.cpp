// The off-screen frame: fills, copies to video memory, the mode switch, and
// the palette file with its colour sections.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "3d/global/tri.h"
#include "dos/far_heap.h"
#include "dos/vga.h"

namespace fs = std::filesystem;

namespace {

// Drives the drawing and palette routines through their globals and checks the results in Frame,
// video memory and the DAC entries. FrameTest draws into a frame that SetUp allocates after
// configuring the far heap and TearDown releases; PaletteTest needs no frame and instead writes a
// generated file, loads it and reads the section tables. Both fixtures enter mode 19 before the
// test body, so it starts from cleared video memory.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::far_heap_configure(dos::kDefaultHeapBytes);
    AllocGraphicsBuf();
    ASSERT_NE(Frame, nullptr);
    GSetMode(19);
  }
  void TearDown() override {
    FreeGraphicsBuf();
    GSetMode(3);
  }
  int Count(uint8_t colour) const {
    return static_cast<int>(std::count(Frame, Frame + kFrameBytes, colour));
  }
};

}  // namespace

TEST_F(FrameTest, TheFrameStartsClearOnAParagraphInsideItsBlock) {
  EXPECT_EQ(Count(0), kFrameBytes);
  EXPECT_GT(Frame, Buffer);
  EXPECT_LE(Frame + kFrameBytes, Buffer + kFrameBlockBytes);
  EXPECT_EQ(dos::far_offset(Frame), 0);
  // The 1 is added even when Buffer already lies on a paragraph, which is why Frame is strictly
  // past it: a block at offset 8 gives 8 >> 4 = 0, and BufSeg is still the next segment.
  EXPECT_EQ(BufSeg, dos::far_segment(Buffer) + (dos::far_offset(Buffer) >> 4) + 1);
}

TEST_F(FrameTest, BoxesFillTheirRowsAndColumns) {
  // Edges are inclusive, so 5,5 to 5,9 is one column of five rows. The two reversed boxes differ:
  // right before left fills nothing, while bottom above top still fills one row, here columns 10
  // to 19.
  struct Case {
    int16_t left, top, right, bottom;
    int pixels;
  } cases[] = {{0, 0, 319, 199, 64000},
               {5, 5, 5, 9, 5},
               {5, 5, 4, 9, 0},
               {10, 20, 19, 10, 10},
               {0, 199, 319, 199, 320}};
  for (const Case& c : cases) {
    std::memset(Frame, 0, kFrameBytes);
    GFillBox(c.left, c.top, c.right, c.bottom, 0x1207);  // the low byte is the colour
    EXPECT_EQ(Count(7), c.pixels) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
  }
}

TEST_F(FrameTest, CopiesTouchOnlyTheirBytesAndLeaveAnOddTail) {
  GFillBox(0, 0, 319, 199, 9);
  GCopyBuf(57280, 6400);  // rows 179 to 198
  const uint8_t* vga = dos::video_memory();
  EXPECT_EQ(std::count(vga, vga + 57280, 0), 57280);
  EXPECT_EQ(std::count(vga + 57280, vga + 63680, 9), 6400);
  EXPECT_EQ(std::count(vga + 63680, vga + 64000, 0), 320);
  GSetMode(19);  // clears video memory
  // Seven bytes hold one whole group of four, so offsets 100 to 103 change and 104 to 106 stay 0.
  GCopyBuf(100, 7);
  EXPECT_EQ(std::count(vga, vga + 64000, 9), 4) << "3 tail bytes are not copied";
  EXPECT_EQ(vga[103], 9);
  EXPECT_EQ(vga[104], 0);
}

TEST_F(FrameTest, SettingAModeResetsOnlyTheGraphicsClip) {
  GSetClip(10, 20, 30, 40);
  ClipL = 70, ClipT = -19, ClipR = 248, ClipB = 73;
  GSetMode(3);
  EXPECT_EQ(GClipL, 0);
  EXPECT_EQ(GClipT, 0);
  EXPECT_EQ(GClipR, 319);
  EXPECT_EQ(GClipB, 199);
  EXPECT_EQ(ClipT, -19) << "the triangle clip rectangle is SetView's";
}

namespace {

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() / ("zentar-palette-" + std::to_string(getpid()) + ".dat");
    std::memset(RGBs, 0, sizeof RGBs);
    NumSections = 0;
    std::memset(Sections, 0, sizeof Sections);
    std::memset(SectionSizes, 0, sizeof SectionSizes);
    GSetMode(19);
  }
  void TearDown() override { fs::remove(path_); }
  void Write(const std::vector<uint8_t>& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadPalette opens it.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // A palette image: colour i is (i, i + 1, i + 2) & 63; sections s at 16 + s, s + 1 groups.
  static std::vector<uint8_t> Image(size_t length) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) bytes.push_back(static_cast<uint8_t>((i + k) & 63));
    auto put16 = [&](int v) {
      bytes.push_back(static_cast<uint8_t>(v & 0xFF));
      bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    // The count sits at byte 768, the starts at 770 and the sizes at 834, each value low byte
    // first; 834 + 64 gives the full 898 bytes.
    put16(8);
    for (int s = 0; s < 32; ++s) put16(16 + s);
    for (int s = 0; s < 32; ++s) put16(s + 1);
    bytes.resize(length, 0xEE);
    return bytes;
  }
  fs::path path_;
};

}  // namespace

TEST_F(PaletteTest, AFullFileSetsTheColoursAndSections) {
  Write(Image(kPaletteFileBytes + 100));  // a longer file is read to byte 898
  LoadPalette(path_.c_str());
  EXPECT_EQ(NumSections, 8);
  EXPECT_EQ(Sections[0], 16);
  EXPECT_EQ(Sections[31], 47);
  EXPECT_EQ(SectionSizes[31], 32);
  const dos::DacEntry* dac = dos::dac_entries();
  for (int i : {0, 1, 100, 255}) {
    EXPECT_EQ(dac[i].red, i & 63);
    EXPECT_EQ(dac[i].green, (i + 1) & 63);
    EXPECT_EQ(dac[i].blue, (i + 2) & 63);
  }
}

TEST_F(PaletteTest, AShortFileLeavesWhatItDoesNotHold) {
  // 768 bytes are the 256 colours alone, so the count and both tables keep the zeros from SetUp.
  Write(Image(768));
  LoadPalette(path_.c_str());
  EXPECT_EQ(dos::dac_entries()[255].blue, (255 + 2) & 63);
  EXPECT_EQ(NumSections, 0);
  EXPECT_EQ(Sections[1], 0);
  EXPECT_EQ(SectionSizes[1], 0);
  // A file cut inside a value replaces only the bytes it holds.
  Sections[0] = 0x1234;
  Write(Image(771));
  LoadPalette(path_.c_str());
  EXPECT_EQ(NumSections, 8);
  // Byte 770 is the low half of the first start, 16 or 0x10; the high half 0x12 was there before.
  EXPECT_EQ(Sections[0], 0x1210);
}
