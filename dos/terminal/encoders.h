// What the terminal front end offers another front end (the door): the
// terminal's cells and the bytes that change them, in UTF-8 or as code page
// 437 for a BBS caller, the graphics screen's words as text, sixel images,
// and keys (with terminal_input.h, the way from input bytes to BIOS keys).
// Free of libchafa; built as a library of its own (zentar_terminal_encoders)
// that the terminal and the door each link.
#pragma once
#include <termkey.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/bios_keys.h"
#include "dos/console.h"
#include "dos/screen_words.h"
#include "dos/vga.h"

namespace dos::terminal {

// ---- Cells on the terminal ------------------------------------------------

// A colour as the terminal is told it: one of the 16 text colours (its PC
// number), an index of the 256-colour palette, or 0xRRGGBB.
struct Colour {
  enum Kind : uint8_t { kText, kIndexed, kRgb };
  Kind kind = kText;
  uint32_t value = 0;
  bool operator==(const Colour&) const = default;
};

struct TermCell {
  uint32_t ch = ' ';  // a Unicode character; kUnknownCharacter: not known to be shown
  Colour fg{Colour::kText, 7}, bg{Colour::kText, 0};
  bool blink = false;
  bool operator==(const TermCell&) const = default;
};
inline constexpr uint32_t kUnknownCharacter = 0xFFFFFFFF;

// The largest terminal drawn, in cells: a terminal that says it is larger
// (its size is a pair of 16-bit numbers, 65535 x 65535 would be 100 GB of
// cells) is drawn as if it were this large, at its top left. Beyond the
// widest screens' smallest fonts.
inline constexpr int kMaxTerminalColumns = 1024, kMaxTerminalRows = 512;
// Bounds a terminal's size to the largest drawn (and to at least nothing).
void bound_terminal_size(int* columns, int* rows);

// The whole terminal as cells, row 0 first.
struct CellScreen {
  int columns = 0, rows = 0;
  std::vector<TermCell> cells;
  // Sizes the screen (bounded as bound_terminal_size does) and fills it.
  void reset(int new_columns, int new_rows, const TermCell& fill = TermCell{});
  TermCell& at(int column, int row) { return cells[static_cast<size_t>(row) * columns + column]; }
};

// How the cells' bytes are written: UTF-8 and any colour (the terminal
// front end's), or what every BBS caller's terminal takes: code page 437
// bytes, the 16 colours as SGR 30-37/40-47 with 1 for the bright ones, and
// the screen's last cell never written (a terminal that wraps there scrolls).
struct CellEncoding {
  bool cp437 = false;
  bool bold_for_bright = false;
  bool skip_last_cell = false;
};
inline constexpr CellEncoding kBbsEncoding{true, true, true};

// Appends the bytes that turn what the terminal shows (*shown) into next and
// makes *shown equal to next. Only changed cells are sent; the cursor is moved
// only where a run of changed cells breaks, colours only when they change.
// Leaves the colours reset. A screen of another size is sent whole.
void append_changes(const CellScreen& next, CellScreen* shown, std::string* out,
                    const CellEncoding& encoding = {});
// Appends the move of the cursor to a cell (from 0).
void append_move_to(int column, int row, std::string* out);

// Puts the console's 80 x 25 cells on the screen at (left, top), from 0:
// code page 437 as Unicode, the attribute as the 16 text colours and blink.
void put_console(const Cell* cells, int left, int top, CellScreen* screen);

// The console's rows from the top that show anything: up to the last that
// holds a character or a background other than black, or the cursor (a row
// from 1). A terminal of fewer rows than 25 but at least these shows the
// console whole (80 x 24, the commonest size, shows every text screen of
// the program).
int console_rows_in_use(const Cell* cells, int cursor_row);

// A rectangle of cells, from 0.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// ---- Keys -----------------------------------------------------------------

// The BIOS key for a key the terminal sent, as the window gives it for the
// same key: printable ASCII characters, Enter,
// Backspace (DEL and BS), Tab, Esc, the arrows, Home, End, PgUp, PgDn, Ins,
// Del, F1..F12, Ctrl+letter 1..26, Alt+letter its scan code.
BiosKey bios_key_for(const TermKeyKey& key);
// A character beyond ASCII without Ctrl or Alt: typed as text, in plain
// letters (dos/host/paste.h), not as a key.
bool typed_as_text(const TermKeyKey& key);

// The terminal's SGR mouse reports (CSI < b ; column ; line M or m), taken
// out of the input before libtermkey reads it: its terminfo reading takes
// the "CSI <" that terminfo lists for xterm's mouse as an older report and
// breaks them.
struct MouseReport {
  int button;        // 0 left, 1 middle, 2 right, 3 none (motion alone)
  bool released;     // m: the button was let go
  bool motion;       // the pointer moved (with the button held, or none)
  bool wheel;        // a wheel step, no button
  int column, line;  // from 1
};
class MouseReports {
 public:
  // The bytes that are no report, in order. The start of a report that has
  // not arrived whole is kept back for the next call.
  std::string take(const std::string& bytes, std::vector<MouseReport>* reports);
  // Whether something is kept back, and giving it up (it was no report).
  bool holding() const { return !kept_.empty(); }
  std::string flush();

 private:
  std::string kept_;
};

// ---- Pictures --------------------------------------------------------------

// The nearest colour of the 256-colour palette (its cube and its greys).
uint32_t indexed_256(int r, int g, int b);

// A sixel image of width x height pixels showing the whole screen (nearest
// PC pixel; colour registers numbered as the colours come), or of its pixel rows top
// .. top + band_height - 1 only, written with the cursor where they go.
void append_sixel_image(const uint8_t* memory, const DacEntry* dac, int width, int height, int top,
                        int band_height, std::string* out);
// Writes the graphics screen's words (in drawing order) as text over the
// symbols picture of the area, each in the cells its box covers, in its
// colour on the colour behind it; the later drawn wins a shared cell.
void put_words(const std::vector<ScreenWord>& words, const uint8_t* memory, const DacEntry* dac,
               const CellArea& area, bool truecolor, CellScreen* screen);

}  // namespace dos::terminal
