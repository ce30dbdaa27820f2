// The cell changes read back as a terminal reads them: whatever screens
// follow each other, the terminal then shows every cell as the screen has
// it (a blank's foreground and a full block's background are not seen).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"

using namespace dos::terminal;

namespace {

// A terminal of cells: cursor moves, SGR colours (16, 256, 24-bit, blink,
// reset) and UTF-8 characters; autowrap off.
class CellTerminal {
 public:
  CellTerminal(int columns, int rows) { screen_.reset(columns, rows); }
  // Plays the bytes into the screen. Cursor and pen outlast the call, as in a real terminal, so
  // output that wrongly counts on an earlier colour or position shows up as a wrong cell.
  void Feed(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
        size_t j = i + 2;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
        ASSERT_LT(j, s.size());
        // For ESC[1;2H the parameters are "1;2" and the final byte is H.
        Csi(s.substr(i + 2, j - i - 2), s[j]);
        i = j + 1;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(s[i]);
      uint32_t ch = c;
      // The lead byte tells how many bytes follow. For E2 96 88 that is 2: the lead leaves 0x2,
      // the next byte makes it 0x96 and the last 0x2588, the full block.
      int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (more > 0) ch = c & (0x3F >> more);
      for (int k = 1; k <= more; ++k)
        ch = (ch << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      i += 1 + more;
      TermCell& cell = screen_.at(column_, row_);
      cell = pen_;
      cell.ch = ch;
      // With autowrap off the cursor stays in the last column, where a further character would
      // overwrite the cell; reaching the next row takes a cursor move.
      if (column_ + 1 < screen_.columns) ++column_;
    }
  }
  const CellScreen& screen() const { return screen_; }

 private:
  void Csi(const std::string& params, char final) {
    std::vector<int> n;
    size_t at = 0;
    // The <= makes an empty parameter string yield one 0, so n[0] always exists and a bare ESC[m
    // counts as a reset.
    while (at <= params.size()) {
      const size_t end = std::min(params.find(';', at), params.size());
      n.push_back(std::atoi(params.substr(at, end - at).c_str()));
      at = end + 1;
    }
    if (final == 'H') {
      row_ = std::max(n[0], 1) - 1;
      column_ = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
      return;
    }
    ASSERT_EQ(final, 'm');
    // The two orders swap the red and blue bits: 31 is PC colour 4, and 91 is 4 + 8 = 12.
    static const int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour -> PC colour
    for (size_t k = 0; k < n.size(); ++k) {
      const int v = n[k];
      if (v == 0)
        pen_ = TermCell{};
      else if (v == 5)
        pen_.blink = true;
      else if (v >= 30 && v <= 37)
        pen_.fg = {Colour::kText, static_cast<uint32_t>(kPc[v - 30])};
      else if (v >= 90 && v <= 97)
        pen_.fg = {Colour::kText, static_cast<uint32_t>(kPc[v - 90] + 8)};
      else if (v >= 40 && v <= 47)
        pen_.bg = {Colour::kText, static_cast<uint32_t>(kPc[v - 40])};
      else if (v == 38 || v == 48) {
        Colour c;
        // 5;n takes two further parameters and 2;r;g;b four; k skips them so that they are not
        // read as codes of their own.
        if (n[k + 1] == 5)
          c = {Colour::kIndexed, static_cast<uint32_t>(n[k + 2])}, k += 2;
        else
          c = {Colour::kRgb, static_cast<uint32_t>((n[k + 2] << 16) | (n[k + 3] << 8) | n[k + 4])},
          k += 4;
        (v == 38 ? pen_.fg : pen_.bg) = c;
      } else {
        // A code this model does not know fails the test, so a new one in the output must be added
        // here as well.
        ADD_FAILURE() << "SGR " << v;
      }
    }
  }
  CellScreen screen_;
  TermCell pen_;
  int column_ = 0, row_ = 0;
};

bool SeenAlike(const TermCell& a, const TermCell& b) {
  if (a.ch != b.ch || a.blink != b.blink) return false;
  // Both cells hold the same character by now, so one decides for both. A blinking blank still has
  // its foreground compared.
  const bool fg = a.ch != ' ' || a.blink, bg = a.ch != 0x2588;
  return (!fg || a.fg == b.fg) && (!bg || a.bg == b.bg);
}

TEST(CellChanges, WhateverScreensFollowTheTerminalShowsEachAsItIs) {
  // A fixed seed, so that a failing round comes back on the next run.
  std::mt19937 random(7);
  const uint32_t characters[] = {' ', ' ', 0x2588, 0x2580, 0x2584, 'a', 'Z', 0x2592};
  const Colour colours[] = {{Colour::kText, 0},       {Colour::kText, 14},
                            {Colour::kIndexed, 16},   {Colour::kIndexed, 200},
                            {Colour::kRgb, 0x102030}, {Colour::kRgb, 0}};
  // shown starts without a size, so the first round has to draw the whole screen; after that
  // append_changes keeps it in step with next.
  CellScreen next, shown;
  next.reset(30, 8);
  CellTerminal terminal(30, 8);
  for (int round = 0; round < 200; ++round) {
    // Some cells change: a character, a colour, blinking, in runs.
    const int changes = static_cast<int>(random() % 40);
    for (int k = 0; k < changes; ++k) {
      TermCell& cell = next.cells[random() % next.cells.size()];
      switch (random() % 4) {
        case 0: cell.ch = characters[random() % 8]; break;
        case 1: cell.fg = colours[random() % 6]; break;
        case 2:
          // The text colours of a background are the eight dark ones.
          cell.bg = colours[random() % 6];
          // Text colour 14 becomes 6 here.
          if (cell.bg.kind == Colour::kText) cell.bg.value &= 7;
          break;
        default: cell.blink = random() % 5 == 0; break;
      }
    }
    std::string out;
    append_changes(next, &shown, &out);
    terminal.Feed(out);
    int wrong = 0;
    for (size_t i = 0; i < next.cells.size(); ++i) {
      const TermCell& a = next.cells[i];
      const TermCell& b = terminal.screen().cells[i];
      if (SeenAlike(a, b)) continue;
      ++wrong;
      ADD_FAILURE() << "cell " << i % 30 << "," << i / 30 << ": " << a.ch << " " << a.fg.value
                    << "/" << a.bg.value << " " << a.blink << " shows " << b.ch << " " << b.fg.value
                    << "/" << b.bg.value << " " << b.blink;
    }
    // Stops at the first bad round, as later ones would only inherit its wrong cells.
    ASSERT_EQ(wrong, 0) << "round " << round;
  }
}

TEST(CellChanges, OneColourChangedIsSentAloneAndAnUnseenOneNotAtAll) {
  CellScreen next, shown;
  next.reset(6, 1);
  std::string out;
  append_changes(next, &shown, &out);
  // Blanks whose foreground alone differs: nothing to send.
  for (int c = 0; c < 6; ++c) next.at(c, 0).fg = {Colour::kText, 12};
  out.clear();
  append_changes(next, &shown, &out);
  EXPECT_EQ(out, "");
  // Two blocks, then two blanks of a new background: one colour each time.
  next.at(1, 0).ch = next.at(2, 0).ch = 0x2588;
  next.at(3, 0).bg = next.at(4, 0).bg = {Colour::kRgb, 0x0000FF};
  out.clear();
  append_changes(next, &shown, &out);
  // Column 1 counted from 0 is 2 here. The 91 is the colour 12 given to the blanks above, sent
  // only now that a block makes it visible. The two blanks then need just their background, and a
  // reset ends the output.
  EXPECT_EQ(out, "\x1b[1;2H\x1b[0;91;40m\xe2\x96\x88\xe2\x96\x88\x1b[48;2;0;0;255m  \x1b[0m");
}

}  // namespace
