// The graphics screen as block symbols, converted by libchafa cell by cell:
// only the cells whose pixels changed since the last picture, and cells of
// pixels met before not again.
//
// libchafa draws a whole picture at a time, spreading every call over a pool
// of threads it makes and ends again (dozens a second while the intro runs).
// Here it runs on the calling thread, and what it is given is only the cells
// to convert: each cell's 8 x 8 pixels taken from the picture exactly as
// libchafa's own nearest sampling takes them (its sampling at the low effort
// the terminal asks for), laid side by side in a strip. libchafa settles a
// cell from its own pixels alone, with one exception this class applies
// itself: a blank cell takes the foreground of the cell to its left. So the
// cells are the very ones a whole picture drawn at once gives (the terminal
// tests check it over the intro's frames).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "dos/terminal/symbol_picture.h"

namespace dos::terminal {

class SymbolCells final : public SymbolPicture {
 public:
  explicit SymbolCells(bool truecolor);
  ~SymbolCells() override;
  SymbolCells(const SymbolCells&) = delete;
  SymbolCells& operator=(const SymbolCells&) = delete;

  // Converts the 320 x 200 RGBA picture into columns x rows cells, again
  // only where it differs from the last picture of that size.
  void draw(const uint8_t* rgba, int columns, int rows) override;
  const SymbolCell& at(int column, int row) const override {
    return cells_[static_cast<size_t>(row) * columns_ + column];
  }
  // The cells libchafa converted at the last draw (the rest were kept or known).
  int converted() const { return converted_; }

  // The same picture drawn whole by one libchafa canvas, as a canvas of the
  // area is drawn from the picture: the reference the cells must equal (on
  // as many of libchafa's threads as chafa_set_n_threads says).
  static std::vector<SymbolCell> whole_picture(const uint8_t* rgba, int columns, int rows,
                                               bool truecolor);

  // A cell's own result, before the blank cell's borrowed foreground.
  struct Own {
    SymbolCell cell;
    bool fg_own = false;  // fg is the cell's own (converted first in its strip)
  };

 private:
  struct Strip;
  void Resize(int columns, int rows);
  void FindChanges();
  bool RowChanged(int row);
  bool CellChanged(int column) const;
  // A cell's 8 x 8 pixels as libchafa samples them, and their hash.
  using Block = std::array<uint32_t, 64>;
  struct BlockHash {
    size_t operator()(const Block& block) const;
  };
  void TakeBlock(const uint32_t* picture, int column, int row, Block* block) const;
  void Queue(int column, int row, const Block& block);
  void Flush();
  void Settle();

  bool truecolor_;
  int columns_ = 0, rows_ = 0;
  std::vector<int> source_x_, source_y_;  // the picture's pixel for each sample
  std::vector<uint32_t> picture_, last_;  // this picture and the last (empty: none yet)
  std::vector<uint8_t> changed_, row_changed_, changed_columns_;
  std::vector<Own> own_;
  std::vector<SymbolCell> cells_;
  std::unordered_map<Block, Own, BlockHash> known_;  // cells converted before, by their pixels
  struct OneColour {
    bool known = false;
    uint32_t colour = 0;
    Own own;
  } last_one_colour_;  // the cell of one colour last met
  std::unique_ptr<Strip> strip_;
  int converted_ = 0;
};

}  // namespace dos::terminal
