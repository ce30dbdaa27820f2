// The terminal's word on its cells' size is trusted only as far as a screen
// can be: the pictures made for it stay within 8192 pixels a side.
#include <gtest/gtest.h>

#include <string>

#include "dos/terminal/terminal_parts.h"

using dos::terminal::bound_cell_size;
using dos::terminal::parse_replies;

namespace {

TEST(CellSize, AnAnswerNoScreenHasIsNoAnswer) {
  struct Case {
    std::string reply;
    int cell_w, cell_h;  // as taken (0: not told)
  } cases[] = {
      {"\x1b[6;20;10t", 10, 20}, {"\x1b[6;128;64t", 64, 128}, {"\x1b[6;100000;100000t", 0, 0},
      {"\x1b[6;129;10t", 0, 0},  {"\x1b[6;20;65t", 0, 0},     {"\x1b[6;0;0t", 0, 0},
      {"\x1b[6;20;0t", 0, 0},
  };
  for (const Case& c : cases) {
    const auto r = parse_replies(c.reply + "\x1b[?62c");
    EXPECT_EQ(r.cell_w, c.cell_w) << c.reply.substr(1);
    EXPECT_EQ(r.cell_h, c.cell_h) << c.reply.substr(1);
    EXPECT_TRUE(r.attributes);
    EXPECT_EQ(r.other, "") << "the answer is no key";
  }
}

TEST(CellSize, PicturesStayWithinWhatAScreenCanBe) {
  struct Case {
    int columns, rows, cell_w, cell_h;
    int want_w, want_h;
  } cases[] = {
      {80, 25, 10, 20, 10, 20},     {2, 2, 32767, 32767, 10, 20},  // 65535 x 65535 pixels claimed
      {0, 0, 0, 0, 10, 20},         {200, 60, 64, 128, 40, 81},  // 12800 pixels wide: shrunk alike
      {65535, 65535, 10, 20, 1, 1},                              // a pixel a cell at least
  };
  for (const Case& c : cases) {
    int w = c.cell_w, h = c.cell_h;
    bound_cell_size(c.columns, c.rows, &w, &h);
    EXPECT_EQ(w, c.want_w) << c.columns << "x" << c.rows << " of " << c.cell_w << "x" << c.cell_h;
    EXPECT_EQ(h, c.want_h) << c.columns << "x" << c.rows << " of " << c.cell_w << "x" << c.cell_h;
  }
}

}  // namespace
