// The picture's place in the window, the pointer's units, the text screen on
// a terminal, screenshot names, and the text screen's pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dos/sdl/window_parts.h"
#include "tests/support/files.h"

namespace dos {
namespace {

struct AreaCase {
  int ow, oh, sw, sh;
  bool integer;
  PictureArea want;
};

TEST(PictureArea, KeepsFourToThree) {
  const AreaCase cases[] = {
      {640, 480, 320, 200, false, {0, 0, 640, 480, 2, 2}},
      {1600, 1200, 320, 200, false, {0, 0, 1600, 1200, 5, 6}},
      {1000, 500, 320, 200, false, {167, 0, 666, 500, 2, 2}},  // wide: bars left and right
      {640, 1000, 320, 200, false, {0, 260, 640, 480, 2, 2}},  // tall: bars above and below
      {640, 480, 720, 400, false, {0, 0, 640, 480, 1, 1}},     // text smaller than its source
      {2880, 2160, 720, 400, false, {0, 0, 2880, 2160, 4, 5}},
      // Integer scaling: 200 x n lines (400 x n in text), the width that makes
      // 4:3, and the whole multiple across at or above that width.
      {640, 480, 320, 200, true, {53, 40, 533, 400, 2, 2}},
      {320, 240, 320, 200, true, {26, 20, 267, 200, 1, 1}},  // the smallest window
      {1024, 768, 320, 200, true, {112, 84, 800, 600, 3, 3}},
      {1000, 700, 320, 200, true, {100, 50, 800, 600, 3, 3}},
      {1600, 1200, 320, 200, true, {0, 0, 1600, 1200, 5, 6}},  // exact: both whole
      {1920, 1080, 320, 200, true, {293, 40, 1333, 1000, 5, 5}},
      {700, 1000, 320, 200, true, {83, 300, 533, 400, 2, 2}},  // narrow: the width decides
      {960, 720, 720, 400, true, {213, 160, 533, 400, 1, 1}},
      {1920, 1080, 720, 400, true, {426, 140, 1067, 800, 2, 2}},
      // Not even one whole multiple fits: the smooth area.
      {640, 380, 720, 400, true, {67, 0, 506, 380, 1, 1}},
      {300, 150, 320, 200, true, {50, 0, 200, 150, 1, 1}},
  };
  for (const AreaCase& c : cases) {
    const PictureArea a = picture_area(c.ow, c.oh, c.sw, c.sh, c.integer);
    const std::string at = std::to_string(c.ow) + "x" + std::to_string(c.oh) + " of " +
                           std::to_string(c.sw) + (c.integer ? " integer" : "");
    EXPECT_EQ(a.x, c.want.x) << at;
    EXPECT_EQ(a.y, c.want.y) << at;
    EXPECT_EQ(a.w, c.want.w) << at;
    EXPECT_EQ(a.h, c.want.h) << at;
    EXPECT_EQ(a.scale_x, c.want.scale_x) << at;
    EXPECT_EQ(a.scale_y, c.want.scale_y) << at;
  }
}

TEST(PictureArea, PointerUnitsAreClampedToTheArea) {
  const PictureArea area{167, 0, 666, 500, 2, 2};
  const struct {
    int px, py, x, y;
  } cases[] = {
      {167, 0, 0, 0},         // the top left corner
      {0, 250, 0, 100},       // in the left bar
      {832, 499, 639, 199},   // the bottom right pixel
      {999, 9999, 639, 199},  // beyond
      {500, 250, 320, 100},   // the middle
      {-50, -50, 0, 0},
  };
  for (const auto& c : cases) {
    int x = -1, y = -1;
    driver_units_at(area, c.px, c.py, &x, &y);
    EXPECT_EQ(x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << c.px << "," << c.py;
  }
}

class TextScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Cell& c : cells_) c = {' ', 0x07};
  }
  void Put(int row, int column, const char* text, uint8_t attribute) {
    for (int i = 0; text[i] != 0; ++i)
      cells_[(row - 1) * kConsoleColumns + column - 1 + i] = {static_cast<uint8_t>(text[i]),
                                                              attribute};
  }
  std::string Written(bool ansi) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    write_text_screen(out, cells_, ansi);
    std::fclose(out);
    std::string s(buffer, size);
    std::free(buffer);
    return s;
  }
  Cell cells_[kConsoleRows * kConsoleColumns];
};

TEST_F(TextScreen, PlainTextLeavesTrailingBlanksOut) {
  Put(1, 1, "Title", 0x1F);
  Put(3, 5, "Well", 0x07);
  cells_[3 * kConsoleColumns] = {0xC4, 0x07};  // row 4: a line-drawing character
  EXPECT_EQ(Written(false), "Title\n\n    Well\n\xE2\x94\x80\n");
}

TEST_F(TextScreen, AllBlankWritesNothing) { EXPECT_EQ(Written(false), ""); }

TEST_F(TextScreen, AnsiColoursFollowTheAttributes) {
  Put(1, 1, "ab", 0x1E);  // yellow on blue
  Put(1, 3, "c", 0x0C);   // light red on black: on the terminal's own background
  Put(1, 4, "d", 0x07);   // light grey on black: the terminal's own colours
  Put(2, 1, "  ", 0x40);  // a red bar of blanks shows
  EXPECT_EQ(Written(true),
            "\x1b[0;93;44mab\x1b[0;91;49mc\x1b[0;39;49md\x1b[0m\n"
            "\x1b[0;30;41m  \x1b[0m\n");
}

TEST(Screenshot, NamesCountUpAndNeverReplaceAFile) {
  const std::string d = ScratchDir("shot").string();
  EXPECT_EQ(reserve_screenshot_path(d), d + "/zentar-0001.png");
  // Someone else's file in the way is skipped, and kept as it was.
  std::FILE* f = std::fopen((d + "/zentar-0002.png").c_str(), "w");
  std::fputs("mine", f);
  std::fclose(f);
  EXPECT_EQ(reserve_screenshot_path(d), d + "/zentar-0003.png");
  struct stat st;
  ASSERT_EQ(stat((d + "/zentar-0002.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4);
  // A directory that is not there yet is made (--screenshot-dir); one that
  // cannot be made gives no name.
  EXPECT_EQ(reserve_screenshot_path(d + "/new/shots"), d + "/new/shots/zentar-0001.png");
  EXPECT_EQ(reserve_capture_path(d + "/new/shots", "gif"), d + "/new/shots/zentar-0001.gif");
  EXPECT_EQ(reserve_screenshot_path(d + "/zentar-0002.png/below"), "");
  // Why not is said as the system says it.
  std::string reason;
  EXPECT_EQ(reserve_screenshot_path(d + "/zentar-0002.png/below", &reason), "");
  EXPECT_EQ(reason, "cannot make the directory " + d + "/zentar-0002.png/below: Not a directory");
  EXPECT_EQ(reserve_capture_path(d + "/zentar-0002.png", "gif", &reason), "");
  EXPECT_EQ(reason, "cannot make the directory " + d + "/zentar-0002.png: Not a directory");
  chmod((d + "/new/shots").c_str(), 0500);
  if (access((d + "/new/shots").c_str(), W_OK) != 0) {  // not where permissions are ignored
    EXPECT_EQ(reserve_screenshot_path(d + "/new/shots", &reason), "");
    EXPECT_EQ(reason, "cannot create " + d + "/new/shots/zentar-0002.png: Permission denied");
  }
  RemoveFolder(d);
}

TEST(TextPixels, CellUsesItsGlyphColoursAndCursor) {
  static ConsoleFont font;
  std::memset(&font, 0, sizeof font);
  for (int line = 0; line < kCellHeight; ++line)
    font.rows[static_cast<uint8_t>('X')][line] = 0x100;  // column 0
  static Cell cells[kConsoleRows * kConsoleColumns];
  for (Cell& c : cells) c = {' ', 0x07};
  cells[0] = {'X', 0x1E};  // yellow on blue at (1, 1)
  cells[1] = {'X', 0x9E};  // blinking, at (2, 1)
  static uint32_t pixels[kTextWidth * kTextHeight];
  const TextLook look{1, 1, true, false};
  draw_text_screen(cells, font, look, pixels);
  EXPECT_EQ(pixels[0], text_colour(14));
  EXPECT_EQ(pixels[1], text_colour(1));
  EXPECT_EQ(pixels[8], text_colour(1));
  // The cursor: lines 13 and 14 of the cell, all nine columns.
  EXPECT_EQ(pixels[13 * kTextWidth + 5], text_colour(14));
  EXPECT_EQ(pixels[14 * kTextWidth + 8], text_colour(14));
  EXPECT_EQ(pixels[15 * kTextWidth + 5], text_colour(1));
  // The blinking cell in its off phase shows its background only.
  EXPECT_EQ(pixels[kCellWidth], text_colour(1));
  draw_text_screen(cells, font, TextLook{1, 1, false, true}, pixels);
  EXPECT_EQ(pixels[kCellWidth], text_colour(14));
  EXPECT_EQ(pixels[13 * kTextWidth + 5], text_colour(1));
}

TEST(GraphicsPixels, VideoMemoryThroughTheDac) {
  static uint8_t memory[kVgaBytes];
  DacEntry dac[256] = {};
  dac[1] = {63, 0, 0};
  dac[2] = {1, 32, 62};
  dac[3] = {0xFF, 0x40, 0};  // only the low 6 bits count
  memory[0] = 1;
  memory[1] = 2;
  memory[kVgaBytes - 1] = 3;
  static uint32_t pixels[kVgaBytes];
  draw_graphics_screen(memory, dac, pixels);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  EXPECT_EQ(pixels[1],
            0xFF000000u | (dac_to_8bit(1) << 16) | (dac_to_8bit(32) << 8) | dac_to_8bit(62));
  EXPECT_EQ(pixels[2], 0xFF000000u);
  EXPECT_EQ(pixels[kVgaBytes - 1], 0xFFFF0000u);
}

}  // namespace
}  // namespace dos
