// The graphics screen's words as terminal text over the symbols picture: at
// 80 x 25 cells the font's letters are smudges, so each word of the record
// (dos/screen_words.h) is written as characters in the cells its box covers,
// in its colour on the colour behind it. The picture stays in every other
// cell; a word drawn later wins a cell that two would share.
#include <algorithm>
#include <cstdlib>

#include "dos/screen/readable_text.h"
#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

// The colour index most of the box's pixels have that is not the word's own:
// what is behind the letters. Black when the box holds the word's colour only.
uint8_t Behind(const ScreenWord& w, const uint8_t* memory) {
  uint16_t uses[256] = {};
  for (int y = w.y; y < w.y + w.height; ++y) {
    for (int x = w.x; x < w.x + w.width; ++x) ++uses[memory[y * kVgaWidth + x]];
  }
  uses[w.colour] = 0;
  int behind = 0;
  for (int c = 1; c < 256; ++c) {
    if (uses[c] > uses[behind]) behind = c;
  }
  return static_cast<uint8_t>(behind);
}

// A 6-bit component on the 256-colour palette's cube: 0, 95, 135, 175, 215, 255.
int CubeStep(int v8) { return v8 < 48 ? 0 : v8 < 115 ? 1 : (v8 - 35) / 40; }
int CubeLevel(int step) { return step == 0 ? 0 : 55 + 40 * step; }

Colour TerminalColour(uint8_t index, const DacEntry* dac, bool truecolor) {
  const int r = dac_to_8bit(dac[index].red), g = dac_to_8bit(dac[index].green),
            b = dac_to_8bit(dac[index].blue);
  if (truecolor) return {Colour::kRgb, static_cast<uint32_t>(r << 16 | g << 8 | b)};
  return {Colour::kIndexed, indexed_256(r, g, b)};
}

// Where a word goes on the terminal: its text's row and columns, the rows its
// box touches, its colours.
struct Placed {
  int row, left, right, top_row, bottom_row;
  int x, x_end;    // the box's pixel columns, x .. x_end - 1
  int clear_left;  // the first column cleared (left, or the blank before it)
  Colour fg, bg;
  std::string text;
};

int TextEnd(const Placed& p) { return p.left + static_cast<int>(p.text.size()) - 1; }

// Words side by side on the screen (a label and its value) whose texts
// would run into each other in wide cells: the later one on the row moves
// right to leave a blank between them. Words whose boxes overlap are left to
// the drawing order.
void KeepApart(std::vector<Placed>* placed) {
  std::vector<Placed*> order;
  for (Placed& p : *placed) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
    return a->row != b->row ? a->row < b->row : a->x < b->x;
  });
  for (size_t i = 1; i < order.size(); ++i) {
    Placed& before = *order[i - 1];
    Placed& p = *order[i];
    if (before.row != p.row || before.x_end > p.x || p.left > TextEnd(before) + 1) continue;
    const int shift = TextEnd(before) + 2 - p.left;
    p.clear_left = TextEnd(before) + 1;
    p.left += shift;
    p.right += shift;
  }
}

Placed Place(const ScreenWord& w, const uint8_t* memory, const DacEntry* dac, const CellArea& area,
             bool truecolor) {
  Placed p;
  // The row through the box's middle; the columns from its left edge on.
  p.row = area.top + (2 * w.y + w.height) * area.rows / (2 * kVgaHeight);
  p.top_row = area.top + w.y * area.rows / kVgaHeight;
  p.bottom_row = area.top + (w.y + w.height - 1) * area.rows / kVgaHeight;
  p.left = area.left + w.x * area.columns / kVgaWidth;
  p.clear_left = p.left;
  p.x = w.x;
  p.x_end = w.x + w.width;
  p.text = w.text;
  // The field being edited shows where the next character goes.
  if (w.kind == WordKind::kField) p.text += '_';
  p.right = std::max(area.left + (w.x + w.width - 1) * area.columns / kVgaWidth, TextEnd(p));
  p.fg = TerminalColour(w.colour, dac, truecolor);
  p.bg = TerminalColour(Behind(w, memory), dac, truecolor);
  return p;
}

}  // namespace

void put_words(const std::vector<ScreenWord>& words, const uint8_t* memory, const DacEntry* dac,
               const CellArea& area, bool truecolor, CellScreen* screen) {
  if (area.columns <= 0 || area.rows <= 0 || words.empty()) return;
  std::vector<Placed> placed;
  placed.reserve(words.size());
  for (const ScreenWord& w : words) placed.push_back(Place(w, memory, dac, area, truecolor));
  KeepApart(&placed);
  const int right_end = std::min(screen->columns, area.left + area.columns) - 1;
  // First every cell that a box touches is cleared to what is behind its
  // word (the letters' smudges go), then the texts are written, in drawing
  // order: a clearing never takes a text away, a later text wins.
  for (const Placed& p : placed) {
    for (int row = std::max(p.top_row, 0); row <= std::min(p.bottom_row, screen->rows - 1); ++row) {
      for (int column = std::max(p.clear_left, 0); column <= std::min(p.right, right_end); ++column)
        screen->at(column, row) = TermCell{' ', p.fg, p.bg, false};
    }
  }
  for (const Placed& p : placed) {
    if (p.row < 0 || p.row >= screen->rows) continue;
    int column = p.left;
    for (unsigned char c : p.text) {
      if (column > right_end) break;
      if (column >= 0)
        screen->at(column, p.row) = TermCell{readable_character(c), p.fg, p.bg, false};
      ++column;
    }
  }
}

uint32_t indexed_256(int r, int g, int b) {
  const int cr = CubeStep(r), cg = CubeStep(g), cb = CubeStep(b);
  auto distance = [&](int pr, int pg, int pb) {
    return (pr - r) * (pr - r) + (pg - g) * (pg - g) + (pb - b) * (pb - b);
  };
  const int cube = distance(CubeLevel(cr), CubeLevel(cg), CubeLevel(cb));
  const int grey_step = std::clamp(((r + g + b) / 3 - 3) / 10, 0, 23);
  const int grey = 8 + 10 * grey_step;
  if (distance(grey, grey, grey) < cube) return static_cast<uint32_t>(232 + grey_step);
  return static_cast<uint32_t>(16 + 36 * cr + 6 * cg + cb);
}

}  // namespace dos::terminal
