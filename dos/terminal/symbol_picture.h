// The graphics screen as block symbols, as the terminal's writer asks for
// it. What converts it (SymbolCells, through libchafa) is the terminal's
// part "symbols" (dos/host/front_end_modules.h): a module of its own, opened
// at the first graphics frame drawn in symbols, so that a run never loads
// libchafa and GLib before its first text screen is out, nor at all in
// sixel, kitty or a screen reader's transcript.
#pragma once
#include <cstdint>
#include <memory>

namespace dos::terminal {

// One cell as libchafa gives it: a character and its colours (packed 0xRRGGBB
// in 24-bit colour, a palette index in 256 colours; -1 where chafa leaves one
// unset).
struct SymbolCell {
  uint32_t ch = ' ';
  int32_t fg = -1, bg = -1;
  bool operator==(const SymbolCell&) const = default;
};

class SymbolPicture {
 public:
  virtual ~SymbolPicture() = default;
  // Converts the 320 x 200 RGBA picture into columns x rows cells.
  virtual void draw(const uint8_t* rgba, int columns, int rows) = 0;
  virtual const SymbolCell& at(int column, int row) const = 0;
};

// The part's entry (a FrontEndPart cast back): a new converter.
using MakeSymbolPicture = std::unique_ptr<SymbolPicture> (*)(bool truecolor);

}  // namespace dos::terminal
