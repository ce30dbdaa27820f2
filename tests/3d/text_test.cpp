// CalcWidth and DispText on a small font built here: placement, blanks,
// glyphless characters, the 100-character limit, colours and clipping.
#include <string>

#include "3d/global/misc.h"
#include "tests/3d/raster_fixture.h"

namespace {

TLetter& LetterOf(char c) { return TheFont[c - 33]; }

class TextTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    std::memcpy(saved_font_, TheFont, sizeof TheFont);
    std::memcpy(saved_sections_, Sections, sizeof Sections);
    std::memcpy(saved_sizes_, SectionSizes, sizeof SectionSizes);
    saved_style_ = Font, saved_inverse_ = FontInverse;

    std::memset(TheFont, 0, sizeof TheFont);
    // 'A': a solid 4 x 8 block of value 3.
    LetterOf('A').Size = 4;
    for (auto& column : LetterOf('A').Dots) std::memset(column, 3, 8);
    for (int c = 4; c < 8; ++c) std::memset(LetterOf('A').Dots[c], 0, 8);
    LetterOf('B').Size = 5;
    // 'C': dots but no width, so nothing shows.
    LetterOf('C').Size = 0;
    std::memset(LetterOf('C').Dots, 7, sizeof LetterOf('C').Dots);
    // 'D': a checkerboard, value 5 on the set squares.
    LetterOf('D').Size = 4;
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 8; ++r) LetterOf('D').Dots[c][r] = (c + r) % 2 == 0 ? 5 : 0;
    }
    // 'E': one column of the values 1 to 7, row 7 empty.
    LetterOf('E').Size = 1;
    for (int r = 0; r < 7; ++r) LetterOf('E').Dots[0][r] = static_cast<uint8_t>(r + 1);
    // 'W': measured 12 wide, with all 8 columns of dots.
    LetterOf('W').Size = 12;
    std::memset(LetterOf('W').Dots, 2, sizeof LetterOf('W').Dots);
    // '.': one dot in the top row.
    LetterOf('.').Size = 1;
    LetterOf('.').Dots[0][0] = 1;

    Font = 1, FontInverse = 0;
    Sections[1] = 64, SectionSizes[1] = 4;   // entries 64 .. 95
    Sections[2] = 250, SectionSizes[2] = 1;  // runs past 255
  }
  void TearDown() override {
    std::memcpy(TheFont, saved_font_, sizeof TheFont);
    std::memcpy(Sections, saved_sections_, sizeof Sections);
    std::memcpy(SectionSizes, saved_sizes_, sizeof SectionSizes);
    Font = saved_style_, FontInverse = saved_inverse_;
    RasterTest::TearDown();
  }

  // The columns and rows that hold a lit pixel.
  std::set<int> Columns() const {
    std::set<int> out;
    for (const Pixel& p : Lit()) out.insert(p.first);
    return out;
  }
  std::set<int> Rows() const {
    std::set<int> out;
    for (const Pixel& p : Lit()) out.insert(p.second);
    return out;
  }
  static std::set<int> Range(int from, int to) {
    std::set<int> out;
    for (int i = from; i <= to; ++i) out.insert(i);
    return out;
  }

 private:
  TLetter saved_font_[kFontLetters];
  int16_t saved_sections_[kNumSectionSlots], saved_sizes_[kNumSectionSlots];
  int16_t saved_style_ = 0, saved_inverse_ = 0;
};

TEST_F(TextTest, CalcWidthCountsGlyphsSpacingAndBlanks) {
  const struct {
    std::string text;
    int width;
  } cases[] = {
      {"", 0},
      {"   ", 15},
      {"B ", 11},                    // 5 + 1 + 5: nothing behind a trailing blank
      {"AB", 11},                    // spacing behind the last glyph too
      {"C", 1},                      // a glyph of width 0 still takes its spacing column
      {"\x01", 1},                   // no glyph: width 0
      {"\xC1", 1},                   // a code above 127 is negative: no glyph either
      {"W", 13},                     // measured as stored, beyond 8 columns
      {"z", 1},                      // a letter the font leaves empty
      {std::string(120, '.'), 200},  // only the first 100 characters
  };
  for (const auto& c : cases) EXPECT_EQ(CalcWidth(c.text.c_str()), c.width) << '"' << c.text << '"';
}

TEST_F(TextTest, DispTextPlacesTheTextByItsJustification) {
  const struct {
    const char* name;
    const char* text;
    int16_t x, y, horizontal, vertical;
    int left, top;
  } cases[] = {
      {"left", "AAA", 100, 50, 0, 0, 100, 50},
      {"centred", "AAA", 100, 50, 1, 0, 93, 50},    // width 15, half rounded down
      {"centredOdd", "A.", 100, 50, 1, 0, 97, 50},  // width 7
      {"right", "AAA", 100, 50, 2, 0, 85, 50},      // last glyph column at 98
      {"otherHorizontal", "AAA", 100, 50, 3, 0, 100, 50},
      {"centredVertically", "AAA", 100, 193, 0, 1, 100, 189},
      {"otherVertical", "AAA", 100, 50, 0, 2, 100, 50},
  };
  for (const auto& c : cases) {
    ClearFrame();
    DispText(c.x, c.y, c.text, 1, c.horizontal, c.vertical);
    const std::set<int> columns = Columns(), rows = Rows();
    ASSERT_FALSE(columns.empty()) << c.name;
    EXPECT_EQ(*columns.begin(), c.left) << c.name;
    EXPECT_EQ(*rows.begin(), c.top) << c.name;
    EXPECT_EQ(*rows.rbegin(), c.top + 7) << c.name;
  }
  ClearFrame();
  DispText(100, 50, "AAA", 1, 2, 0);
  EXPECT_EQ(*Columns().rbegin(), 98);
}

TEST_F(TextTest, DispTextAdvancesOverBlanksAndGlyphlessCharacters) {
  const struct {
    const char* text;
    std::set<int> columns;
  } cases[] = {
      {"A A", {10, 11, 12, 13, 20, 21, 22, 23}},
      {"A\x01"
       "A",
       {10, 11, 12, 13, 16, 17, 18, 19}},
      {"A\xC1"
       "A",
       {10, 11, 12, 13, 16, 17, 18, 19}},
      {"ACA", {10, 11, 12, 13, 16, 17, 18, 19}},
      // 'W' draws its 8 columns of dots and advances by 13.
      {"AWA", {10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 28, 29, 30, 31}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    ClearFrame();
    DispText(10, 20, c.text, 1, 0, 0);
    EXPECT_EQ(Columns(), c.columns) << '"' << c.text << '"';
  }
}

TEST_F(TextTest, DispTextStopsAtTheHundredthCharacter) {
  const std::string text(120, '.');
  DispText(0, 0, text.c_str(), 1, 0, 0);
  PixelSet expected;
  for (int i = 0; i < 100; ++i) expected.insert({2 * i, 0});
  EXPECT_EQ(Lit(), expected);
}

TEST_F(TextTest, TransparentDotsKeepTheFrame) {
  GFillBox(0, 0, 20, 10, 7);
  DispText(2, 1, "D", 1, 0, 0);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 8; ++r) {
      EXPECT_EQ(At(2 + c, 1 + r), (c + r) % 2 == 0 ? 64 + 4 * 5 : 7) << c << "," << r;
    }
  }
  EXPECT_EQ(At(6, 1), 7);  // the spacing column
}

TEST_F(TextTest, DotColoursFollowTheStyleAndSection) {
  const struct {
    const char* name;
    int16_t style, inverse, section;
    int (*index)(int d);
  } cases[] = {
      {"shaded", 1, 0, 1, [](int d) { return 64 + 4 * d; }},
      {"inverse", 1, 1, 1, [](int d) { return 95 - 4 * d; }},
      {"plain", 0, 0, 1, [](int) { return 95; }},
      {"plainIgnoresInverse", 0, 1, 1, [](int) { return 95; }},
      {"shadedWraps", 1, 0, 2, [](int d) { return (250 + 4 * d) & 0xFF; }},
      {"inverseWraps", 1, 1, 2, [](int d) { return (257 - 4 * d) & 0xFF; }},
      {"unknownSection", 1, 0, 40, [](int d) { return 4 * d; }},
  };
  for (const auto& c : cases) {
    ClearFrame();
    Font = c.style, FontInverse = c.inverse;
    DispText(30, 40, "E", c.section, 0, 0);
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(At(30, 40 + d - 1), c.index(d)) << c.name << " d=" << d;
    EXPECT_EQ(At(30, 47), 0) << c.name;
  }
  ClearFrame();
  Font = 2;
  DispText(30, 40, "EAD", 1, 0, 0);
  EXPECT_TRUE(Lit().empty());
}

TEST_F(TextTest, DotsOutsideTheFrameAreNotDrawn) {
  // What is left of the text: a box of columns and rows, nothing wrapped.
  const struct {
    const char* name;
    const char* text;
    int16_t x, y;
    int left, right, top, bottom;
  } cases[] = {
      {"right", "AA", 316, 50, 316, 319, 50, 57},
      {"bottom", "A", 100, 196, 100, 103, 196, 199},
      {"topLeft", "A", -2, -5, 0, 1, 0, 2},
  };
  for (const auto& c : cases) {
    ClearFrame();
    DispText(c.x, c.y, c.text, 1, 0, 0);
    std::vector<Span> spans;
    for (int y = c.top; y <= c.bottom; ++y) spans.push_back({y, c.left, c.right});
    EXPECT_EQ(Lit(), FromSpans(spans)) << c.name;
  }
}

}  // namespace
