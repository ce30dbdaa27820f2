// A sixel change drawn over what was shown leaves exactly the new picture,
// whatever the encoder chose for each band (colours drawing over pixels a
// later colour draws again, the colour kept from band to band, registers
// numbered by use), for pictures of the kinds the program shows.
#include <gtest/gtest.h>

#include <random>

#include "tests/dos/terminal/screen_model.h"

namespace {

using namespace dos::terminal;

constexpr int kColumns = 104, kRows = 39, kCellW = 10, kCellH = 20;

struct Picture {
  std::vector<uint8_t> memory = std::vector<uint8_t>(dos::kVgaBytes);
  dos::DacEntry dac[256] = {};
};

// Text-like rows of glyph pixels over a ground, shaded a colour a row, as the
// form's list is; noise of a few colours; an image of many colours.
enum class Kind { kShadedText, kFewColourNoise, kManyColours };

void Paint(Kind kind, int shift, std::mt19937* random, Picture* p) {
  for (int i = 0; i < 256; ++i)
    p->dac[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 7) % 64),
                 static_cast<uint8_t>((i * 13) % 64)};
  for (int y = 0; y < dos::kVgaHeight; ++y) {
    for (int x = 0; x < dos::kVgaWidth; ++x) {
      uint8_t c = 0;
      const int line = (y + shift) % 10;
      if (kind == Kind::kShadedText) {
        const bool glyph =
            line < 8 && ((x * 5 + (y + shift) / 10 * 3) % 11 < 4 || (x + line) % 7 == 0);
        c = glyph ? static_cast<uint8_t>(1 + line + (x > 160 ? 10 : 0)) : 0;
      } else if (kind == Kind::kFewColourNoise) {
        c = static_cast<uint8_t>((*random)() % 4);
      } else {
        c = static_cast<uint8_t>((*random)() % 256);
      }
      p->memory[y * dos::kVgaWidth + x] = c;
    }
  }
}

// The pixels a terminal shows after the whole of before and the part of
// after drawn over it.
std::vector<uint32_t> Expected(const Picture& before, const Picture& after, const CellArea& part) {
  const int width = kColumns * kCellW, height = kRows * kCellH;
  std::vector<uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= part.left * kCellW && x < (part.left + part.columns) * kCellW &&
                          y >= part.top * kCellH && y < (part.top + part.rows) * kCellH;
      const Picture& p = inside ? after : before;
      const long source = static_cast<long>(y) * dos::kVgaHeight / height * dos::kVgaWidth +
                          x * dos::kVgaWidth / width;
      out.push_back(ShownColour(p.dac[p.memory[source]], true));
    }
  return out;
}

TEST(SixelChange, OverWhatWasShownItLeavesTheNewPictureExactly) {
  struct Case {
    const char* name;
    Kind before, after;
    int shift;      // the new picture's rows moved by this many (a scroll)
    CellArea part;  // the cells drawn again
  } cases[] = {
      {"shaded text scrolled a line", Kind::kShadedText, Kind::kShadedText, 10, {8, 10, 75, 26}},
      {"shaded text over noise",
       Kind::kFewColourNoise,
       Kind::kShadedText,
       0,
       {0, 0, kColumns, kRows}},
      {"noise over shaded text, a small part",
       Kind::kShadedText,
       Kind::kFewColourNoise,
       0,
       {31, 7, 3, 2}},
      {"many colours over noise, odd rows",
       Kind::kFewColourNoise,
       Kind::kManyColours,
       0,
       {5, 3, 17, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    Picture before, after;
    Paint(c.before, 0, &random, &before);
    Paint(c.after, c.shift, &random, &after);
    const int width = kColumns * kCellW, height = kRows * kCellH;
    std::string bytes;
    append_move_to(0, 0, &bytes);
    append_sixel_part(before.memory.data(), before.dac, width, height, {0, 0, width, height},
                      &bytes);
    append_move_to(c.part.left, c.part.top, &bytes);
    append_sixel_change(
        after.memory.data(), before.memory.data(), after.dac, width, height,
        {c.part.left * kCellW, c.part.top * kCellH, c.part.columns * kCellW, c.part.rows * kCellH},
        &bytes);
    ScreenModel screen(kColumns, kRows, kCellW, kCellH);
    screen.Feed(bytes);
    EXPECT_EQ(screen.errors(), 0);
    EXPECT_TRUE(screen.Pixels({0, 0, kColumns, kRows}) == Expected(before, after, c.part));
  }
}

}  // namespace
