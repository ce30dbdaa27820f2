// The terminal front end's parts that need no terminal: cells and the bytes
// that change them, where the picture goes, the terminal's answers to the
// start-up questions, keys, and the picture encoder. The front end
// (terminal_front_end.cpp) puts them together; its tests use them directly.
#pragma once
#include <termkey.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// The whole terminal as cells, row 0 first.
struct CellScreen {
  int columns = 0, rows = 0;
  std::vector<TermCell> cells;
  void reset(int new_columns, int new_rows, const TermCell& fill = TermCell{});
  TermCell& at(int column, int row) { return cells[static_cast<size_t>(row) * columns + column]; }
};

// Appends the bytes that turn what the terminal shows (*shown) into next and
// makes *shown equal to next. Only changed cells are sent; the cursor is moved
// only where a run of changed cells breaks, colours only when they change.
// Leaves the colours reset. A screen of another size is sent whole.
void append_changes(const CellScreen& next, CellScreen* shown, std::string* out);
// Appends the move of the cursor to a cell (from 0).
void append_move_to(int column, int row, std::string* out);

// Puts the console's 80 x 25 cells on the screen at (left, top), from 0:
// code page 437 as Unicode, the attribute as the 16 text colours and blink.
void put_console(const Cell* cells, int left, int top, CellScreen* screen);

// The screen of a terminal too small for the picture: one line saying so.
void put_too_small_notice(int need_columns, int need_rows, CellScreen* screen);

// ---- Where the picture goes -----------------------------------------------

// A rectangle of cells, from 0.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
  bool operator==(const CellArea&) const = default;
};

// The 4:3 area, centred, for the graphics screen on a terminal of columns x
// rows whose cells are cell_w x cell_h pixels. With reserve_bottom_row the
// last row stays free: an image that touches it scrolls the screen.
CellArea picture_cells(int columns, int rows, int cell_w, int cell_h, bool reserve_bottom_row);

// The 80 x 25 console, centred (clipped at the top left when it does not fit).
CellArea console_cells_area(int columns, int rows);

// The mouse driver's units (x 0..639, y 0..199, clamped) for a cell (from 0)
// of an area that shows the whole screen.
void driver_units_at_cell(const CellArea& area, int column, int row, int* x, int* y);

// ---- What the terminal can show -------------------------------------------

enum class Graphics { kSymbols, kSixel, kKitty };

// "sixel", "kitty", "symbols" (false for another name).
bool parse_graphics_name(const std::string& name, Graphics* graphics);
const char* graphics_name(Graphics graphics);

// What the terminal answered to the start-up questions: the kitty graphics
// query, the cell size in pixels (CSI 16 t) and the primary device attributes
// (DA1, asked last, so its answer ends the answers).
struct TerminalReplies {
  bool attributes = false;  // DA1 answered
  bool sixel = false;       // DA1 lists sixel graphics (4)
  bool kitty = false;       // the kitty query was answered OK
  int cell_w = 0, cell_h = 0;
  int colour_registers = 0; // sixel colour registers the terminal now has (0: not told)
  std::string other;        // bytes that answer nothing (keys typed meanwhile)
};
// The questions, written once at start-up.
extern const char kStartupQuestions[];
// Reads the answers in bytes (all that arrived so far).
TerminalReplies parse_replies(const std::string& bytes);
// The cell size to make pictures for, from what the terminal told (its
// answer, or its size in pixels): one no screen has (zero, or beyond 64 x
// 128 pixels) gives way to the default, 10 x 20, and the cells shrink
// alike until the whole terminal is at most 8192 pixels a side.
void bound_cell_size(int columns, int rows, int* cell_w, int* cell_h);
// The best the answers allow: kitty, then sixel, then symbols.
Graphics choose_graphics(const TerminalReplies& replies);
// Symbols in 24-bit colour when COLORTERM says so, else in 256 colours.
bool truecolor_terminal(const char* colorterm);

// ---- Keys -----------------------------------------------------------------

// A BIOS key: nothing, an ordinary code (1..255), or 0 then a scan code.
struct BiosKey {
  enum Kind { kNone, kOrdinary, kExtended };
  Kind kind = kNone;
  uint8_t code = 0;
  bool operator==(const BiosKey&) const = default;
};

// The BIOS key for a key the terminal sent, as the window gives it for the
// same key: printable characters (beyond ASCII through code page 437), Enter,
// Backspace (DEL and BS), Tab, Esc, the arrows, Home, End, PgUp, PgDn, Ins,
// Del, F1..F12, Ctrl+letter 1..26, Alt+letter its scan code.
BiosKey bios_key_for(const TermKeyKey& key);

// The terminal's SGR mouse reports (CSI < b ; column ; line M or m), taken
// out of the input before libtermkey reads it: its terminfo reading takes
// the "CSI <" that terminfo lists for xterm's mouse as an older report and
// breaks them.
struct MouseReport {
  int button;     // 0 left, 1 middle, 2 right, 3 none (motion alone)
  bool released;  // m: the button was let go
  bool motion;    // the pointer moved (with the button held, or none)
  bool wheel;     // a wheel step, no button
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

// ---- The picture ----------------------------------------------------------

// The cell rows of a picture area (cells of cell_h pixels) that show a
// source row (0..199) for which changed[row] holds: the first, and how many
// from it (0 when none).
void changed_cell_rows(const bool* changed, const CellArea& area, int cell_h, int* first_row,
                       int* rows);

// Mode-13h video memory through the DAC as 320 x 200 RGBA pixels.
void graphics_rgba(const uint8_t* memory, const DacEntry* dac, uint8_t* rgba);

// A sixel image of width x height pixels showing the whole screen (nearest
// PC pixel; colour registers numbered as the DAC), or of its pixel rows top
// .. top + band_height - 1 only, written with the cursor where they go.
void append_sixel_image(const uint8_t* memory, const DacEntry* dac, int width, int height, int top,
                        int band_height, std::string* out);
// A kitty image of the screen over columns x rows cells of area_width x
// area_height pixels: the largest whole multiple of 320 x 200 that the area
// holds, zlib-compressed, the terminal stretching it over the cells.
// scratch keeps its memory between frames. False if it cannot be made.
bool append_kitty_image(const uint8_t* memory, const DacEntry* dac, int columns, int rows,
                        int area_width, int area_height, std::vector<uint8_t>* scratch,
                        std::string* out);

// Writes the graphics screen's words (in drawing order) as text over the
// symbols picture of the area, each in the cells its box covers, in its
// colour on the colour behind it; the later drawn wins a shared cell.
void put_words(const std::vector<ScreenWord>& words, const uint8_t* memory, const DacEntry* dac,
               const CellArea& area, bool truecolor, CellScreen* screen);

// Turns the graphics screen into what the terminal shows: symbols through
// libchafa, sixel and kitty images of our own.
class PictureEncoder {
 public:
  PictureEncoder(Graphics graphics, bool truecolor);
  ~PictureEncoder();
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;

  Graphics graphics() const { return graphics_; }
  bool truecolor() const { return truecolor_; }
  // Symbols: draws the 320 x 200 RGBA picture into the area's cells.
  void draw_symbols(const uint8_t* rgba, const CellArea& area, CellScreen* screen);
  // Sixel or kitty: appends the image of video memory through the DAC for
  // the area, cells of cell_w x cell_h pixels, to be written with the cursor
  // at the area's top left.
  void append_image(const uint8_t* memory, const DacEntry* dac, const CellArea& area, int cell_w,
                    int cell_h, std::string* out);
  // The same for the rows first_row .. first_row + rows - 1 of the area
  // only, to be written with the cursor at the first of them (sixel; kitty
  // sends the whole area).
  void append_image_rows(const uint8_t* memory, const DacEntry* dac, const CellArea& area,
                         int cell_w, int cell_h, int first_row, int rows, std::string* out);

 private:
  struct Chafa;
  void Configure(const CellArea& area);
  Graphics graphics_;
  bool truecolor_;
  std::unique_ptr<Chafa> chafa_;
  std::vector<uint8_t> scratch_;  // the kitty image's pixels and their compressed form
};

}  // namespace dos::terminal
