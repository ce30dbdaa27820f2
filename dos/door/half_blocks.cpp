// Half blocks in 16 colours: the one encoder of the graphics screen for a
// caller without sixel.
#include "dos/door/half_blocks.h"

#include <algorithm>

namespace dos::door {
namespace {

using terminal::Colour;
using terminal::TermCell;

constexpr int kTextColours = 16;
constexpr int kDarkColours = 8;
// The PC's 16 text colours as 0xRRGGBB.
constexpr uint32_t kTextRgb[kTextColours] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr uint32_t kUpperHalf = 0x2580, kLowerHalf = 0x2584, kFullBlock = 0x2588;

int Distance(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  // Green counts most to the eye, blue least.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The text colour most of the pixels x0..x1-1, y0..y1-1 show.
uint8_t Commonest(const uint8_t* memory, const uint8_t* colour_of, int x0, int x1, int y0, int y1) {
  int uses[kTextColours] = {};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++uses[colour_of[memory[y * kVgaWidth + x]]];
  return static_cast<uint8_t>(std::max_element(uses, uses + kTextColours) - uses);
}

Colour Text(int colour) { return {Colour::kText, static_cast<uint32_t>(colour)}; }

// A cell of two colours: a blank, a full block, or a half block over a dark
// background (a bright colour goes in front; two bright ones: the lower
// darkened).
TermCell HalfBlock(uint8_t top, uint8_t bottom) {
  if (top == bottom) {
    if (top < kDarkColours) return TermCell{' ', Text(7), Text(top), false};
    return TermCell{kFullBlock, Text(top), Text(0), false};
  }
  if (bottom < kDarkColours) return TermCell{kUpperHalf, Text(top), Text(bottom), false};
  if (top < kDarkColours) return TermCell{kLowerHalf, Text(bottom), Text(top), false};
  return TermCell{kUpperHalf, Text(top), Text(bottom - kDarkColours), false};
}

}  // namespace

uint8_t nearest_text_colour(uint32_t rgb, bool background) {
  const int count = background ? kDarkColours : kTextColours;
  int best = 0;
  for (int c = 1; c < count; ++c)
    if (Distance(rgb, kTextRgb[c]) < Distance(rgb, kTextRgb[best])) best = c;
  return static_cast<uint8_t>(best);
}

void nearest_text_colours(const DacEntry* dac, uint8_t* colour_of) {
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = static_cast<uint32_t>(dac_to_8bit(dac[i].red)) << 16 |
                         static_cast<uint32_t>(dac_to_8bit(dac[i].green)) << 8 |
                         dac_to_8bit(dac[i].blue);
    colour_of[i] = nearest_text_colour(rgb, false);
  }
}

void put_half_blocks(const uint8_t* memory, const uint8_t* colour_of,
                     const terminal::CellArea& area, terminal::CellScreen* screen) {
  if (area.columns <= 0 || area.rows <= 0) return;
  const int halves = 2 * area.rows;
  for (int row = 0; row < area.rows && area.top + row < screen->rows; ++row) {
    const int y0 = 2 * row * kVgaHeight / halves, y1 = (2 * row + 1) * kVgaHeight / halves,
              y2 = (2 * row + 2) * kVgaHeight / halves;
    for (int column = 0; column < area.columns && area.left + column < screen->columns; ++column) {
      const int x0 = column * kVgaWidth / area.columns,
                x1 = (column + 1) * kVgaWidth / area.columns;
      screen->at(area.left + column, area.top + row) =
          HalfBlock(Commonest(memory, colour_of, x0, x1, y0, std::max(y1, y0 + 1)),
                    Commonest(memory, colour_of, x0, x1, y1, std::max(y2, y1 + 1)));
    }
  }
}

void to_text_colours(terminal::CellScreen* screen) {
  for (TermCell& cell : screen->cells) {
    if (cell.fg.kind == Colour::kRgb) cell.fg = Text(nearest_text_colour(cell.fg.value, false));
    if (cell.bg.kind == Colour::kRgb) cell.bg = Text(nearest_text_colour(cell.bg.value, true));
    // A word whose colours meet in one of the 16 stays readable.
    if (cell.ch != ' ' && cell.fg.kind == Colour::kText && cell.bg.kind == Colour::kText &&
        (cell.fg.value & 7) == cell.bg.value && cell.fg.value < kDarkColours)
      cell.fg = Text(cell.bg.value == 0 ? 7 : 15);
  }
}

}  // namespace dos::door
