// The text console: the cell array, the cursor and the current attribute.
// Writes take effect at once; a front end shows the cells when it presents.
#include "dos/console.h"

#include <cstring>

#include "dos/transcript.h"

namespace dos {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kForegroundBits = 0x8F;  // colour 0..15 and the blink bit
constexpr uint8_t kBackgroundBits = 0x70;  // colour 0..7 in bits 4 to 6

// The 25 rows of 80 cells, row 1 first.
Cell g_cells[kConsoleRows * kConsoleColumns] = {};
// Cursor, both from 1.
int g_column = 1;
int g_row = 1;
// Attribute of the text written next.
uint8_t g_attribute = kDefaultAttribute;
// The cells hold blanks only after the first reset; zero cells are not blanks.
bool g_initialised = false;

void EnsureInitialised() {
  if (!g_initialised) console_reset();
}

void BlankRow(int row) {
  Cell* cells = g_cells + (row - 1) * kConsoleColumns;
  for (int i = 0; i < kConsoleColumns; ++i) cells[i] = Cell{kBlank, g_attribute};
}

// One row down; below row 25 the console scrolls up and row 25 is blank.
void LineFeed() {
  transcript_console_leaving_row();
  if (g_row < kConsoleRows) {
    ++g_row;
    return;
  }
  std::memmove(g_cells, g_cells + kConsoleColumns,
               sizeof(Cell) * kConsoleColumns * (kConsoleRows - 1));
  BlankRow(kConsoleRows);
}

}  // namespace

void console_reset() {
  g_attribute = kDefaultAttribute;
  for (int row = 1; row <= kConsoleRows; ++row) BlankRow(row);
  g_column = 1;
  g_row = 1;
  g_initialised = true;
}

void clrscr() {
  EnsureInitialised();
  transcript_console_leaving_row();
  for (int row = 1; row <= kConsoleRows; ++row) BlankRow(row);
  g_column = 1;
  g_row = 1;
}

void textcolor(int color) {
  EnsureInitialised();
  g_attribute = static_cast<uint8_t>((g_attribute & kBackgroundBits) | (color & kForegroundBits));
}

void textbackground(int color) {
  EnsureInitialised();
  g_attribute =
      static_cast<uint8_t>((g_attribute & kForegroundBits) | ((color << 4) & kBackgroundBits));
}

void gotoxy(int x, int y) {
  EnsureInitialised();
  if (x < 1 || x > kConsoleColumns || y < 1 || y > kConsoleRows) return;
  if (y != g_row) transcript_console_leaving_row();
  g_column = x;
  g_row = y;
}

void cprintf(const char* text) {
  EnsureInitialised();
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '\n') {
      LineFeed();
    } else if (c == '\r') {
      g_column = 1;
    } else {
      g_cells[(g_row - 1) * kConsoleColumns + (g_column - 1)] = Cell{c, g_attribute};
      transcript_console_written();
      if (++g_column > kConsoleColumns) {
        g_column = 1;
        LineFeed();
      }
    }
  }
}

const Cell* console_cells() {
  EnsureInitialised();
  return g_cells;
}

int cursor_column() { return g_column; }
int cursor_row() { return g_row; }
uint8_t text_attribute() { return g_attribute; }

}  // namespace dos
