// A terminal's screen as the front end's bytes leave it, read as a sixel or
// kitty terminal reads them: cursor moves, sixel images painted at the
// cursor, kitty images placed over cells and stacked, deletions, the screen
// cleared, tmux's passthrough unwrapped. Text is left out: the tests look at
// the picture's pixels. Sixel colour registers are each image's own, or,
// as xterm's are after CSI ? 1070 l, shared by all images: then a pixel
// shows what its register holds now. A register used before it is defined
// is an error.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"

class ScreenModel {
 public:
  ScreenModel(int columns, int rows, int cell_w, int cell_h, bool shared_registers = false);
  // Reads more of the bytes (a sequence may be cut anywhere).
  void Feed(const std::string& bytes);
  // The pixels of the cells of area, 0xRRGGBB (0xFF000000: nothing drawn).
  std::vector<uint32_t> Pixels(const dos::terminal::CellArea& area) const;
  // Sequences it could not read (should stay 0).
  int errors() const { return errors_; }
  int kitty_images() const { return static_cast<int>(images_.size()); }

 private:
  struct Placement {
    int id, z, order;
    int column, row, columns, rows;
  };
  struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
  };
  void Sequence(const std::string& s);
  void Sixel(const std::string& s);
  void Kitty(const std::string& keys, const std::string& data);

  int columns_, rows_, cell_w_, cell_h_;
  int cursor_column_ = 0, cursor_row_ = 0, saved_column_ = 0, saved_row_ = 0;
  std::vector<uint32_t> sixel_;          // the pixels sixel images painted
  std::vector<int16_t> sixel_register_;  // the shared register of each (-1: none)
  bool shared_registers_;
  uint32_t shared_[256];
  std::map<int, Image> images_;
  std::vector<Placement> placements_;
  int order_ = 0;
  std::string kitty_keys_, kitty_data_;  // a kitty image whose chunks are still coming
  std::string pending_;
  int errors_ = 0;
};

// Base64 text's bytes, as kitty's images carry them.
std::string FromBase64(const std::string& text);

// An 8-bit indexed PNG's pixels as 0xRRGGBB (false if it is no such PNG or
// is damaged).
bool DecodePng(const std::string& png, int* width, int* height, std::vector<uint32_t>* rgb);

// The colour a terminal shows for a DAC entry: sixel gives it in percent.
uint32_t ShownColour(const dos::DacEntry& entry, bool sixel);
// The same for a colour given as 0xRRGGBB.
uint32_t ShownColour(uint32_t rgb, bool sixel);
// The pixels the area should show: each the nearest PC pixel.
std::vector<uint32_t> ExpectedPixels(const uint8_t* memory, const dos::DacEntry* dac,
                                     const dos::terminal::CellArea& area, int cell_w, int cell_h,
                                     bool sixel);
// The same for a 320 x 200 picture of 0xRRGGBB pixels.
std::vector<uint32_t> ExpectedPixels(const std::vector<uint32_t>& picture,
                                     const dos::terminal::CellArea& area, int cell_w, int cell_h,
                                     bool sixel);
