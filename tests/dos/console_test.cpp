/*
 * Checks the emulated text console by driving its cursor, colour and output calls and then reading
 * the cell array back. Cursor position and current attribute are shared by the whole process, so
 * the fixture resets the console before each test. Output stamps the current attribute on each
 * cell it writes and moves the cursor, and a cursor that passes row 25 scrolls the screen. The
 * helpers turn 1-based screen positions into cell indexes and compare rows without their trailing
 * blanks.
 */
#include "dos/console.h"

#include <string>

#include <gtest/gtest.h>

namespace {

class Console : public testing::Test {
 protected:
  void SetUp() override { dos::console_reset(); }
  static const dos::Cell& At(int column, int row) {
    return dos::console_cells()[(row - 1) * dos::kConsoleColumns + (column - 1)];
  }
  static std::string Row(int row) {
    std::string s;
    for (int c = 1; c <= dos::kConsoleColumns; ++c) s += static_cast<char>(At(c, row).character);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static void ExpectCursor(int column, int row) {
    EXPECT_EQ(dos::cursor_column(), column);
    EXPECT_EQ(dos::cursor_row(), row);
  }
};

// The console is dirtied first, with a colour and a character, so that a reset that did nothing
// would fail.
TEST_F(Console, ResetIsBlankLightGreyWithCursorHome) {
  dos::textcolor(14);
  dos::cprintf("x");
  dos::console_reset();
  for (int row = 1; row <= dos::kConsoleRows; ++row) EXPECT_EQ(Row(row), "");
  EXPECT_EQ(At(80, 25).attribute, dos::kDefaultAttribute);
  EXPECT_EQ(dos::text_attribute(), dos::kDefaultAttribute);
  ExpectCursor(1, 1);
}

// The attribute is background * 16 + foreground: 1 and 15 give 0x1F. Each setter replaces its own
// nibble only, so 0x1F becomes 0x1C and then 0x4C.
TEST_F(Console, ColoursMakeTheAttribute) {
  dos::textbackground(1);
  dos::textcolor(15);
  dos::cprintf("A");
  EXPECT_EQ(At(1, 1).attribute, 0x1F);
  dos::textcolor(12);  // the background stays
  dos::cprintf("B");
  EXPECT_EQ(At(2, 1).attribute, 0x1C);
  dos::textbackground(4);  // the foreground stays
  dos::cprintf("C");
  EXPECT_EQ(At(3, 1).attribute, 0x4C);
}

TEST_F(Console, ClearUsesTheCurrentColoursAndHomesTheCursor) {
  dos::gotoxy(10, 10);
  dos::textbackground(4);
  dos::textcolor(14);
  dos::clrscr();
  ExpectCursor(1, 1);
  EXPECT_EQ(At(40, 12).attribute, 0x4E);
  EXPECT_EQ(At(40, 12).character, ' ');
}

TEST_F(Console, TextIsWrittenLiterally) {
  dos::cprintf("100% %s %d");
  EXPECT_EQ(Row(1), "100% %s %d");
}

// After "ab" the cursor is in column 3 and the line feed keeps it there, which puts "cd" behind
// two blanks. The carriage return goes to column 1 without erasing, so X replaces one blank only.
TEST_F(Console, LineFeedOnlyMovesDownAndCarriageReturnOnlyReturns) {
  dos::cprintf("ab\ncd");
  EXPECT_EQ(Row(1), "ab");
  EXPECT_EQ(Row(2), "  cd");
  dos::cprintf("\rX");
  EXPECT_EQ(Row(2), "X cd");
  ExpectCursor(2, 2);
}

// The wrap happens as soon as column 80 is written, not when the next character comes; a full row
// followed by CR LF would therefore leave an empty row.
TEST_F(Console, EightyCharactersFromColumnOneEndInColumnOneOfTheNextRow) {
  dos::cprintf(std::string(80, 'x').c_str());
  ExpectCursor(1, 2);
  EXPECT_EQ(Row(1), std::string(80, 'x'));
  dos::cprintf("y");
  EXPECT_EQ(Row(2), "y");
}

// A position with either coordinate out of range is dropped whole, not clamped: 81,1 does not move
// the cursor to row 1.
TEST_F(Console, GotoxyIgnoresPositionsOffTheScreen) {
  dos::gotoxy(5, 6);
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-3, -3}}) {
    dos::gotoxy(x, y);
    ExpectCursor(5, 6);
  }
  dos::gotoxy(80, 25);
  ExpectCursor(80, 25);
}

TEST_F(Console, BelowRowTwentyFiveTheConsoleScrollsWithABlankRowInTheCurrentColours) {
  dos::gotoxy(1, 1);
  dos::cprintf("top");
  dos::gotoxy(1, 25);
  dos::cprintf("bottom");
  dos::textbackground(1);
  dos::cprintf("\r\n");
  EXPECT_EQ(Row(1), "");  // "top" scrolled off
  EXPECT_EQ(Row(24), "bottom");
  EXPECT_EQ(Row(25), "");
  // Background 1 over the default foreground 7; the row that scrolls in takes the colours current
  // at that moment, not those of the text above it.
  EXPECT_EQ(At(1, 25).attribute, 0x17);
  ExpectCursor(1, 25);
}

// Writing the last cell wraps to row 26, which scrolls at once, so the z is found one row higher.
TEST_F(Console, WrappingPastTheLastCellScrolls) {
  dos::gotoxy(80, 25);
  dos::cprintf("z");
  ExpectCursor(1, 25);
  EXPECT_EQ(At(80, 24).character, 'z');
  EXPECT_EQ(Row(25), "");
}

}  // namespace
