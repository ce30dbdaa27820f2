// The graphics screen on the terminal: where it goes, and the encoder that
// turns it into symbols (through libchafa, the symbols part:
// symbol_picture.h), a sixel image or a kitty image (pixel_images.cpp).
#include <algorithm>
#include <cmath>

#include "dos/host/front_end_modules.h"
#include "dos/mouse_driver.h"
#include "dos/screen/screen.h"
#include "dos/system/report.h"
#include "dos/terminal/symbol_picture.h"
#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

using mouse::kUnitsAcross;
using mouse::kUnitsDown;
}  // namespace

// Fits a 4:3 picture into the terminal by height first, then by width if that is too wide, and
// centres it. 80 by 25 cells of 8 by 16 pixels with the bottom row reserved leave 24 rows: 24 *
// 2.667 gives 64 columns, at left 8, top 0.
CellArea picture_cells(int columns, int rows, int cell_w, int cell_h, bool reserve_bottom_row) {
  // A terminal of one row keeps that row for the picture.
  if (reserve_bottom_row && rows > 1) --rows;
  // An empty area makes the drawing methods below return without output.
  if (columns <= 0 || rows <= 0) return {0, 0, 0, 0};
  // With either size unknown, both are replaced, so the ratio comes from one consistent cell,
  // twice as tall as wide.
  if (cell_w <= 0 || cell_h <= 0) cell_w = 1, cell_h = 2;
  // Cells across per cell down for a 4:3 picture.
  const double across_per_down = 4.0 / 3.0 * cell_h / cell_w;
  int w = static_cast<int>(std::lround(rows * across_per_down));
  int h = rows;
  // Too wide, so the columns decide: 40 columns in the case above give 40 / 2.667 = 15 rows, at
  // top (24 - 15) / 2 = 4.
  if (w > columns) {
    w = columns;
    h = static_cast<int>(std::lround(columns / across_per_down));
  }
  // Rounding can reach 0 (one column gives 0.375 rows), and a picture needs at least one cell each
  // way.
  w = std::clamp(w, 1, columns);
  h = std::clamp(h, 1, rows);
  return {(columns - w) / 2, (rows - h) / 2, w, h};
}

// A cell outside the picture counts as the nearest one on its edge. The first of 64 columns gives
// 1/128 of kUnitsAcross and the last 127/128, so the result stays below the full width.
void driver_units_at_cell(const CellArea& area, int column, int row, int* x, int* y) {
  // An empty area would give an upper bound of -1, which std::clamp does not allow below its lower
  // bound of 0.
  const long dx = std::clamp<long>(column - area.left, 0, std::max(area.columns - 1, 0));
  const long dy = std::clamp<long>(row - area.top, 0, std::max(area.rows - 1, 0));
  // The middle of the cell.
  *x = static_cast<int>((2 * dx + 1) * kUnitsAcross / (2L * std::max(area.columns, 1)));
  *y = static_cast<int>((2 * dy + 1) * kUnitsDown / (2L * std::max(area.rows, 1)));
}

// Names match exactly, case included; on any other name *graphics keeps its value.
bool parse_graphics_name(const std::string& name, Graphics* graphics) {
  if (name == "sixel")
    *graphics = Graphics::kSixel;
  else if (name == "kitty")
    *graphics = Graphics::kKitty;
  else if (name == "symbols")
    *graphics = Graphics::kSymbols;
  else
    return false;
  return true;
}

const char* graphics_name(Graphics graphics) {
  switch (graphics) {
    case Graphics::kSixel: return "sixel";
    case Graphics::kKitty: return "kitty";
    case Graphics::kSymbols: break;
  }
  return "symbols";
}

// rgba must hold 4 * kVgaBytes bytes. The DAC is converted once, so each pixel costs only a table
// lookup.
void graphics_rgba(const uint8_t* memory, const DacEntry* dac, uint8_t* rgba) {
  uint8_t colours[256][3];
  dac_to_rgb(dac, 256, colours);
  for (int i = 0; i < kVgaBytes; ++i) {
    const uint8_t* c = colours[memory[i]];
    rgba[4 * i] = c[0];
    rgba[4 * i + 1] = c[1];
    rgba[4 * i + 2] = c[2];
    rgba[4 * i + 3] = 255;
  }
}

// The picture in upper half blocks, each cell the pixels at the middle of
// its two halves: what a run shows when the symbols part cannot be had.
class HalfBlockPicture final : public SymbolPicture {
 public:
  explicit HalfBlockPicture(bool truecolor) : truecolor_(truecolor) {}
  void draw(const uint8_t* rgba, int columns, int rows) override {
    columns_ = columns;
    // Old cells may survive the resize, but the loops overwrite every one.
    cells_.resize(static_cast<size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; ++column) {
        // The middle of the column: 80 columns over 320 pixels sample 2, 6 and so on up to 318.
        const int x = (2 * column + 1) * kVgaWidth / (2 * columns);
        SymbolCell& cell = cells_[static_cast<size_t>(row) * columns + column];
        cell.ch = 0x2580;
        // The foreground paints the upper half and the background the lower, so they sample a
        // quarter and three quarters down: row 0 of 25 takes pixel rows 2 and 6 of its 8.
        cell.fg = Pixel(rgba, x, (4 * row + 1) * kVgaHeight / (4 * rows));
        cell.bg = Pixel(rgba, x, (4 * row + 3) * kVgaHeight / (4 * rows));
      }
  }
  // Valid only for cells of the last draw, whose width gives the row stride; the next draw
  // overwrites what the reference shows.
  const SymbolCell& at(int column, int row) const override {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }

 private:
  int32_t Pixel(const uint8_t* rgba, int x, int y) const {
    const uint8_t* p = rgba + 4 * (static_cast<size_t>(y) * kVgaWidth + x);
    return static_cast<int32_t>(truecolor_ ? p[0] << 16 | p[1] << 8 | p[2]
                                           : indexed_256(p[0], p[1], p[2]));
  }
  bool truecolor_;
  int columns_ = 0;
  std::vector<SymbolCell> cells_;
};

PictureEncoder::PictureEncoder(Graphics graphics, bool truecolor)
    : graphics_(graphics), truecolor_(truecolor) {}

PictureEncoder::~PictureEncoder() = default;

// Made at the first use, so a run that sends only pixel images never loads the symbols part.
SymbolPicture& PictureEncoder::Symbols() {
  if (symbols_ != nullptr) return *symbols_;
  std::string why;
  if (FrontEndPart entry = front_end_part("terminal", "symbols", &why))
    symbols_ = reinterpret_cast<MakeSymbolPicture>(entry)(truecolor_);
  if (symbols_ == nullptr) {
    // Said when the terminal is given back, with anything else kept for then.
    report(why + "; the pictures were drawn in half blocks");
    // Kept like the real one, so later calls return it at once and neither try the part nor report
    // again.
    symbols_ = std::make_unique<HalfBlockPicture>(truecolor_);
  }
  return *symbols_;
}

void PictureEncoder::draw_symbols(const uint8_t* rgba, const CellArea& area, CellScreen* screen) {
  if (area.columns <= 0 || area.rows <= 0) return;
  SymbolPicture& cells = Symbols();
  cells.draw(rgba, area.columns, area.rows);
  // Must follow the same flag the picture was made with, or palette indices would be read as
  // packed colours.
  const Colour::Kind kind = truecolor_ ? Colour::kRgb : Colour::kIndexed;
  for (int row = 0; row < area.rows; ++row) {
    const int y = area.top + row;
    // The area may reach past the screen; those cells are skipped, while the picture is still
    // drawn at the area's full size.
    if (y < 0 || y >= screen->rows) continue;
    for (int column = 0; column < area.columns; ++column) {
      const int x = area.left + column;
      if (x < 0 || x >= screen->columns) continue;
      // Packed 0xRRGGBB in 24-bit colour; the palette index in 256 colours.
      const SymbolCell& symbol = cells.at(column, row);
      TermCell& cell = screen->at(x, y);
      cell.ch = symbol.ch;
      // A colour chafa leaves unset (-1) is black.
      cell.fg = {kind, symbol.fg < 0 ? 0u : static_cast<uint32_t>(symbol.fg)};
      cell.bg = {kind, symbol.bg < 0 ? 0u : static_cast<uint32_t>(symbol.bg)};
      cell.blink = false;
    }
  }
}

void PictureEncoder::append_image(const uint8_t* memory, const DacEntry* dac, const CellArea& area,
                                  int cell_w, int cell_h, std::string* out) {
  append_image_rows(memory, dac, area, cell_w, cell_h, 0, area.rows, out);
}

// Only sixel sends just the rows asked for; kitty sends the whole picture whenever at least one
// row is left.
void PictureEncoder::append_image_rows(const uint8_t* memory, const DacEntry* dac,
                                       const CellArea& area, int cell_w, int cell_h, int first_row,
                                       int rows, std::string* out) {
  // The start is limited first, as the count depends on it: from row 20 of 24, a request for 10
  // rows becomes 4.
  first_row = std::clamp(first_row, 0, area.rows);
  rows = std::clamp(rows, 0, area.rows - first_row);
  if (area.columns <= 0 || rows <= 0 || graphics_ == Graphics::kSymbols) return;
  cell_w = std::max(cell_w, 1), cell_h = std::max(cell_h, 1);
  // The size of the whole picture even for a band, since the scaling is worked out from it; 64 by
  // 24 cells of 8 by 16 make 512 by 384.
  const int width = area.columns * cell_w, height = area.rows * cell_h;
  // scratch_ keeps its memory from one kitty image to the next.
  if (graphics_ == Graphics::kKitty)
    append_kitty_image(memory, dac, area.columns, area.rows, width, height, &scratch_, out);
  else
    append_sixel_image(memory, dac, width, height, first_row * cell_h, rows * cell_h, out);
}

}  // namespace dos::terminal
