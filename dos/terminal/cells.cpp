// Cells on the terminal and the bytes that change them. An SSH link carries
// what changed only: each refresh compares the screen with what the terminal
// shows and sends the changed cells, moving the cursor and changing colours
// no more often than the changes need.
#include <algorithm>
#include <cstdio>

#include "dos/cp437.h"
#include "dos/screen/readable_text.h"
#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
// The ANSI colour numbers of the PC's eight colours (blue is 1 on the PC, 4
// in ANSI).
constexpr int kSgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Codes 0 and 255 show a blank, as the space does.
constexpr uint32_t kFullBlock = 0x2588;

// A bright text colour.
bool Bright(const Colour& c) { return c.kind == Colour::kText && (c.value & 8) != 0; }

void AppendColour(const Colour& c, bool background, std::string* out,
                  bool bold_for_bright = false) {
  char sgr[48];
  switch (c.kind) {
    case Colour::kText: {
      // ANSI-BBS terminals know no 90-97: bright is bold there.
      if (!background && bold_for_bright) {
        std::snprintf(sgr, sizeof sgr, "%s;%d", Bright(c) ? ";1" : "",
                      30 + kSgrColour[c.value & 7]);
        break;
      }
      const int base = background ? 40 : ((c.value & 8) != 0 ? 90 : 30);
      std::snprintf(sgr, sizeof sgr, ";%d", base + kSgrColour[c.value & 7]);
      break;
    }
    case Colour::kIndexed:
      std::snprintf(sgr, sizeof sgr, ";%d;5;%u", background ? 48 : 38, c.value & 0xFF);
      break;
    case Colour::kRgb:
      std::snprintf(sgr, sizeof sgr, ";%d;2;%u;%u;%u", background ? 48 : 38, (c.value >> 16) & 0xFF,
                    (c.value >> 8) & 0xFF, c.value & 0xFF);
      break;
  }
  *out += sgr;
}

// The SGR sequence for a cell's looks, from a reset state.
void AppendLooks(const TermCell& cell, std::string* out, const CellEncoding& encoding) {
  *out += "\x1b[0";
  AppendColour(cell.fg, false, out, encoding.bold_for_bright);
  AppendColour(cell.bg, true, out);
  if (cell.blink) *out += ";5";
  *out += 'm';
}

// A blank shows no foreground, a full block no background: either colour
// may stay what the pen has, which spares most colour changes of a picture
// drawn in symbols.
bool ShowsForeground(const TermCell& cell) { return cell.ch != ' ' || cell.blink; }
bool ShowsBackground(const TermCell& cell) { return cell.ch != kFullBlock; }

// Whether a cell written with the pen shows as the cell does.
bool PenShows(const TermCell& pen, const TermCell& cell) {
  return pen.blink == cell.blink && (!ShowsForeground(cell) || pen.fg == cell.fg) &&
         (!ShowsBackground(cell) || pen.bg == cell.bg);
}

// Whether the terminal shows two cells alike.
bool LookAlike(const TermCell& a, const TermCell& b) { return a.ch == b.ch && PenShows(a, b); }

// Makes the pen write the cell: one colour when only one differs (a few
// bytes), else from a reset state.
void ChangePen(const TermCell& cell, TermCell* pen, bool* pen_known, std::string* out,
               const CellEncoding& encoding) {
  if (*pen_known && PenShows(*pen, cell)) return;
  const bool fg_same = !ShowsForeground(cell) || pen->fg == cell.fg;
  const bool bg_same = !ShowsBackground(cell) || pen->bg == cell.bg;
  // Bold is undone only by a reset among the sequences a BBS terminal takes.
  const bool unbold = encoding.bold_for_bright && !fg_same && Bright(pen->fg) && !Bright(cell.fg);
  if (*pen_known && pen->blink == cell.blink && (fg_same || bg_same) && !unbold) {
    *out += "\x1b[";
    std::string colour;
    if (!fg_same)
      AppendColour(cell.fg, false, &colour, encoding.bold_for_bright), pen->fg = cell.fg;
    else
      AppendColour(cell.bg, true, &colour), pen->bg = cell.bg;
    *out += colour.substr(1);  // without the leading ';'
    *out += 'm';
    return;
  }
  AppendLooks(cell, out, encoding);
  *pen = cell;
  *pen_known = true;
}

// The longest run of unchanged cells written again instead of a cursor move
// (which takes six bytes or more).
constexpr int kMaxRewrittenGap = 5;

// Whether the cells from..to-1 of a row may be written again with the pen
// as it is, at a byte each, for less than a cursor move.
bool GapIsCheaper(const CellScreen& next, int row, int from, int to, const TermCell& pen,
                  bool pen_known) {
  if (!pen_known || to - from > kMaxRewrittenGap) return false;
  for (int c = from; c < to; ++c) {
    const TermCell& cell = next.cells[static_cast<size_t>(row) * next.columns + c];
    if (cell.ch < 32 || cell.ch > 126 || !PenShows(pen, cell)) return false;
  }
  return true;
}

}  // namespace

void append_move_to(int column, int row, std::string* out) {
  char csi[32];
  std::snprintf(csi, sizeof csi, "\x1b[%d;%dH", row + 1, column + 1);
  *out += csi;
}

void bound_terminal_size(int* columns, int* rows) {
  *columns = std::clamp(*columns, 0, kMaxTerminalColumns);
  *rows = std::clamp(*rows, 0, kMaxTerminalRows);
}

void CellScreen::reset(int new_columns, int new_rows, const TermCell& fill) {
  bound_terminal_size(&new_columns, &new_rows);
  columns = new_columns;
  rows = new_rows;
  cells.assign(static_cast<size_t>(columns) * rows, fill);
}

namespace {

// A character as the encoding writes it: UTF-8, or its code page 437 byte
// ('?' for one the code page lacks).
void AppendCharacter(uint32_t ch, const CellEncoding& encoding, std::string* out) {
  if (!encoding.cp437) {
    append_utf8(ch, out);
    return;
  }
  const uint8_t code = ch < 128 ? static_cast<uint8_t>(ch) : unicode_to_cp437(ch);
  out->push_back(static_cast<char>(code >= 32 || ch == ' ' ? code : '?'));
}

}  // namespace

void append_changes(const CellScreen& next, CellScreen* shown, std::string* out,
                    const CellEncoding& encoding) {
  if (shown->columns != next.columns || shown->rows != next.rows) {
    TermCell unknown;
    unknown.ch = kUnknownCharacter;
    shown->reset(next.columns, next.rows, unknown);
  }
  // Where the terminal's cursor is after the last cell written (-1: unknown),
  // and the looks it writes with (not known: reset to the terminal's own).
  int cursor_column = -1, cursor_row = -1;
  TermCell pen;
  bool pen_known = false;
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const size_t i = static_cast<size_t>(row) * next.columns + column;
      const TermCell& cell = next.cells[i];
      if (LookAlike(cell, shown->cells[i])) continue;
      if (encoding.skip_last_cell && row == next.rows - 1 && column == next.columns - 1) continue;
      if (row == cursor_row && column > cursor_column &&
          GapIsCheaper(next, row, cursor_column, column, pen, pen_known)) {
        // Rewriting a few unchanged cells costs less than moving past them.
        for (int c = cursor_column; c < column; ++c)
          out->push_back(
              static_cast<char>(next.cells[static_cast<size_t>(row) * next.columns + c].ch));
      } else if (column != cursor_column || row != cursor_row) {
        append_move_to(column, row, out);
      }
      ChangePen(cell, &pen, &pen_known, out, encoding);
      AppendCharacter(cell.ch, encoding, out);
      shown->cells[i] = cell;
      // Autowrap is off, so the cursor stays in the last column.
      cursor_column = column + 1 < next.columns ? column + 1 : -1;
      cursor_row = row;
    }
  }
  if (pen_known) *out += "\x1b[0m";
}

void put_console(const Cell* cells, int left, int top, CellScreen* screen) {
  for (int row = 0; row < kConsoleRows; ++row) {
    const int y = top + row;
    if (y < 0 || y >= screen->rows) continue;
    for (int column = 0; column < kConsoleColumns; ++column) {
      const int x = left + column;
      if (x < 0 || x >= screen->columns) continue;
      const Cell& cell = cells[row * kConsoleColumns + column];
      TermCell& out = screen->at(x, y);
      out.ch = readable_character(cell.character);
      out.fg = {Colour::kText, static_cast<uint32_t>(cell.attribute & 0x0F)};
      out.bg = {Colour::kText, static_cast<uint32_t>((cell.attribute >> 4) & 0x07)};
      out.blink = (cell.attribute & kBlinkBit) != 0;
    }
  }
}

int console_rows_in_use(const Cell* cells, int cursor_row) {
  int rows = std::clamp(cursor_row, 1, kConsoleRows);
  for (int row = kConsoleRows; row > rows; --row) {
    const Cell* line = cells + (row - 1) * kConsoleColumns;
    for (int column = 0; column < kConsoleColumns; ++column)
      if (!reads_as_blank(line[column].character) || (line[column].attribute & 0x70) != 0)
        return row;
  }
  return rows;
}

void put_too_small_notice(int need_columns, int need_rows, CellScreen* screen) {
  if (screen->rows == 0 || screen->columns == 0) return;
  // Only what is missing: a terminal that is wide enough hears about rows.
  char text[128];
  const bool narrow = screen->columns < need_columns, short_of_rows = screen->rows < need_rows;
  if (narrow && short_of_rows)
    std::snprintf(text, sizeof text, "zentar needs %d x %d; this terminal is %d x %d", need_columns,
                  need_rows, screen->columns, screen->rows);
  else if (narrow)
    std::snprintf(text, sizeof text, "zentar needs %d columns; this terminal has %d", need_columns,
                  screen->columns);
  else
    std::snprintf(text, sizeof text, "zentar needs %d rows; this terminal has %d", need_rows,
                  screen->rows);
  for (int i = 0; text[i] != 0 && i < screen->columns; ++i)
    screen->at(i, 0).ch = static_cast<unsigned char>(text[i]);
}

CellArea console_cells_area(int columns, int rows) {
  return {std::max(0, (columns - kConsoleColumns) / 2), std::max(0, (rows - kConsoleRows) / 2),
          kConsoleColumns, kConsoleRows};
}

}  // namespace dos::terminal
