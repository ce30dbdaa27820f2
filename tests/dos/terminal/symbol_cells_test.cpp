// The symbols picture converted where it changed is the picture libchafa
// draws whole: over the intro's frames and the form, at the terminal's
// common size, at a size that samples the picture down, in 24-bit and in
// 256 colours, and across a resize.
#include "dos/terminal/symbol_cells.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dos/vga.h"
#include "tests/support/recorded_frames.h"

namespace {

using dos::terminal::SymbolCell;
using dos::terminal::SymbolCells;

using Picture = RgbaPicture;

// Every second frame of the intro and the form after it, as a headless run
// records them.
const std::vector<Picture>& IntroFrames() {
  static const std::vector<Picture> frames =
      recorded_frames(ZENTAR_BINARY, ZENTAR_DATA_DIR, "x{wait 9000}{Esc}{wait 500}", 2);
  return frames;
}

struct Size {
  int columns, rows;
};

void ExpectAsDrawnWhole(const SymbolCells& cells, const Picture& picture, Size size, bool truecolor,
                        size_t frame) {
  const std::vector<SymbolCell> whole =
      SymbolCells::whole_picture(picture.data(), size.columns, size.rows, truecolor);
  int differing = 0;
  for (int row = 0; row < size.rows; ++row)
    for (int column = 0; column < size.columns; ++column) {
      const SymbolCell& want = whole[static_cast<size_t>(row) * size.columns + column];
      const SymbolCell& got = cells.at(column, row);
      if (!(got == want) && differing++ < 3)
        ADD_FAILURE() << "frame " << frame << " cell " << column << "," << row << ": U+" << std::hex
                      << got.ch << " " << got.fg << "/" << got.bg << " instead of U+" << want.ch
                      << " " << want.fg << "/" << want.bg;
    }
  EXPECT_EQ(differing, 0) << "frame " << frame << " at " << size.columns << " x " << size.rows;
}

class SymbolCellsTest : public testing::TestWithParam<bool> {};

TEST_P(SymbolCellsTest, ChangedCellsAreTheWholePicturesCells) {
  const bool truecolor = GetParam();
  const std::vector<Picture>& frames = IntroFrames();
  ASSERT_GT(frames.size(), 100u);
  // The intro's terminal of 120 x 40 (its 4:3 area), and one smaller than
  // the picture, which samples it down.
  for (const Size size : {Size{107, 40}, Size{30, 11}}) {
    SymbolCells cells(truecolor);
    int converted = 0, all = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      cells.draw(frames[i].data(), size.columns, size.rows);
      converted += cells.converted();
      all += size.columns * size.rows;
      ExpectAsDrawnWhole(cells, frames[i], size, truecolor, i);
      if (HasFailure()) return;
    }
    // Most of the intro is still black sky: most cells are not converted again.
    EXPECT_LT(converted, all / 4) << size.columns << " x " << size.rows;
  }
}

TEST_P(SymbolCellsTest, AResizeConvertsThePictureAtItsNewSize) {
  const bool truecolor = GetParam();
  const std::vector<Picture>& frames = IntroFrames();
  ASSERT_GT(frames.size(), 100u);
  SymbolCells cells(truecolor);
  for (size_t i = 0; i < frames.size(); i += 17) {
    const Size size = (i / 17) % 2 == 0 ? Size{80, 30} : Size{53, 20};
    cells.draw(frames[i].data(), size.columns, size.rows);
    ExpectAsDrawnWhole(cells, frames[i], size, truecolor, i);
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, SymbolCellsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("TrueColour") : std::string("Indexed");
                         });

TEST(SymbolCells, OnlyTheCellsOverAChangedPixelAreConvertedAgain) {
  Picture picture(dos::kVgaBytes * 4, 0);
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 255;
  SymbolCells cells(true);
  cells.draw(picture.data(), 107, 40);
  // Black everywhere: one cell of that colour is converted, the rest known.
  EXPECT_EQ(cells.converted(), 1);
  cells.draw(picture.data(), 107, 40);
  EXPECT_EQ(cells.converted(), 0) << "nothing changed";
  // One white pixel: the few cells whose samples take it, no others.
  const size_t pixel = (100 * dos::kVgaWidth + 161) * 4;
  picture[pixel] = picture[pixel + 1] = picture[pixel + 2] = 255;
  cells.draw(picture.data(), 107, 40);
  EXPECT_GE(cells.converted(), 1);
  EXPECT_LE(cells.converted(), 4);
}

}  // namespace
