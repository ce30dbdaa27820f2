// Text console of the PC: 80 x 25 cells of (character, attribute) with a cursor
// and a current attribute, as on a colour text adapter. The attribute of a cell
// is background x 16 + foreground.
//
// The console services below are what the program calls. They take effect at
// once on the cell array; a front end shows the cells when it next presents.
#pragma once
#include <cstdint>

namespace dos {

inline constexpr int kConsoleColumns = 80;
inline constexpr int kConsoleRows = 25;
inline constexpr uint8_t kDefaultAttribute = 0x07;  // light grey on black

struct Cell {
  uint8_t character;
  uint8_t attribute;
};

// Clears the console with blanks in the current attribute; cursor to (1, 1).
void clrscr();
// Foreground colour (0..15) of the text written next.
void textcolor(int color);
// Background colour (0..7) of the text written next.
void textbackground(int color);
// Cursor to column x, row y, both from 1. Positions off the screen are ignored.
void gotoxy(int x, int y);
// Writes text at the cursor in the current colours, character for character:
// LF moves down one row, CR returns to column 1, column 81 wraps to the next
// row, a line feed or wrap below row 25 scrolls the console up. Nothing in the
// text is a format; a "%" is written as "%".
void cprintf(const char* text);

// Read access for front ends, dumps and tests.
const Cell* console_cells();  // kConsoleRows * kConsoleColumns cells, row 1 first
int cursor_column();          // 1..80
int cursor_row();             // 1..25
uint8_t text_attribute();     // the current attribute
// What setting text mode does: light grey on black, all blank, cursor at (1, 1).
void console_reset();

}  // namespace dos
