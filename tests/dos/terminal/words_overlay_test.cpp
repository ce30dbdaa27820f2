// The words over the symbols picture: where they go, their colours, and the
// later word winning a shared cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"

namespace {

using dos::ScreenWord;
using dos::terminal::CellArea;
using dos::terminal::CellScreen;
using dos::terminal::Colour;

ScreenWord Word(int x, int y, int width, const char* text, uint8_t colour = 15) {
  ScreenWord w;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = 8;
  w.colour = colour;
  w.text = text;
  return w;
}

std::string RowText(const CellScreen& screen, int row) {
  std::string text;
  for (int c = 0; c < screen.columns; ++c) {
    const uint32_t ch = screen.cells[static_cast<size_t>(row) * screen.columns + c].ch;
    text += ch < 128 ? static_cast<char>(ch) : '?';
  }
  return text;
}

class WordsOverlay : public testing::Test {
 protected:
  void SetUp() override {
    dos::default_dac(dac_);
    screen_.reset(80, 25, dos::terminal::TermCell{0x2588});  // a picture of full blocks
  }
  void Put(const std::vector<ScreenWord>& words) {
    dos::terminal::put_words(words, memory_.data(), dac_, area_, true, &screen_);
  }
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(dos::kVgaBytes, 1);  // blue behind
  dos::DacEntry dac_[256] = {};
  CellArea area_{0, 0, 80, 25};  // 4 pixels a column, 8 a row
  CellScreen screen_;
};

TEST_F(WordsOverlay, AWordIsTextInTheCellsOfItsBoxInItsColoursOverThePicture) {
  Put({Word(40, 80, 24, "Label:")});
  EXPECT_EQ(RowText(screen_, 10).substr(10, 6), "Label:");
  EXPECT_EQ(RowText(screen_, 10)[9], '?');   // the picture left of it
  EXPECT_EQ(RowText(screen_, 10)[16], '?');  // and right of it
  const auto& cell = screen_.at(10, 10);
  EXPECT_EQ(cell.fg, (Colour{Colour::kRgb, 0xFFFFFF}));  // colour 15, white
  EXPECT_EQ(cell.bg, (Colour{Colour::kRgb, 0x0000AA}));  // colour 1 behind it
}

TEST_F(WordsOverlay, TheLaterWordWinsASharedCellAndTheFieldShowsItsCursor) {
  ScreenWord field = Word(48, 80, 16, "abc");
  field.kind = dos::WordKind::kField;
  Put({Word(40, 80, 24, "Label:"), field});
  EXPECT_EQ(RowText(screen_, 10).substr(10, 6), "Laabc_");
}

TEST_F(WordsOverlay, WordsSideBySideKeepABlankBetweenThem) {
  // "City, State:" is 12 characters in a box of 10 columns; its value starts
  // two pixels after the box.
  Put({Word(40, 80, 40, "City, State:"), Word(82, 80, 20, "Salem")});
  EXPECT_EQ(RowText(screen_, 10).substr(10, 18), "City, State: Salem");
}

TEST_F(WordsOverlay, TheTextStopsAtThePicturesEdge) {
  Put({Word(316, 192, 4, "overflowing")});
  EXPECT_EQ(RowText(screen_, 24).substr(79), "o");
}

}  // namespace
