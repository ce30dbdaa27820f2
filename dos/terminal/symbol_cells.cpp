// The symbols picture, converted only where it changed (symbol_cells.h).
#include "dos/terminal/symbol_cells.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_set>

#include "dos/host/front_end_modules.h"
#include "dos/vga.h"

namespace dos::terminal {
namespace {

// Fewer symbols encode faster; the block elements (halves, quarters, eighths)
// draw the PC's pixels well and every terminal font has them.
constexpr int kSymbolTags =
    CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID;
// How hard chafa looks for the best symbol of a cell (0..1): the picture
// changes 70 times a second, so speed counts for more than the last detail.
// At this effort chafa samples the picture at the nearest pixel.
constexpr float kWorkFactor = 0.1f;
// A cell's pixels in libchafa's symbols.
constexpr int kCellPixels = 8;
// libchafa's nearest sampling steps in this fixed point.
constexpr int kSampleFixed = 4096;
// The most cells converted at once.
constexpr int kWidestStrip = 256;
// The cells' pixels known with their symbols at most (some 5 MB).
constexpr size_t kMostCellsKnown = 1 << 14;

ChafaCanvas* NewCanvas(int columns, int rows, bool truecolor) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, std::max(columns, 1), std::max(rows, 1));
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_work_factor(config, kWorkFactor);
  // The PC's colours as they are: no contrast or saturation boost.
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_canvas_mode(
      config, truecolor ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_240);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(kSymbolTags));
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_symbol_map_unref(symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas;
}

SymbolCell CellAt(ChafaCanvas* canvas, int column, int row) {
  SymbolCell cell;
  gint fg = -1, bg = -1;
  chafa_canvas_get_raw_colors_at(canvas, column, row, &fg, &bg);
  cell.ch = chafa_canvas_get_char_at(canvas, column, row);
  cell.fg = fg;
  cell.bg = bg;
  return cell;
}

// Where libchafa's nearest sampling takes each of `samples` pixels across
// `source` pixels.
std::vector<int> Samples(int source, int samples) {
  std::vector<int> at(static_cast<size_t>(samples));
  const int step = source * kSampleFixed / samples;
  for (int i = 0; i < samples; ++i) at[i] = i * step / kSampleFixed;
  return at;
}

}  // namespace

// The cells waiting to be converted, side by side, and a canvas a cell high
// for each strip width.
struct SymbolCells::Strip {
  std::map<int, ChafaCanvas*> canvases;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidestStrip * kCellPixels * kCellPixels);
  struct Waiting {
    size_t index;  // the cell's place in the area
    Block block;
  };
  std::vector<Waiting> waiting;
  std::unordered_set<Block, BlockHash> waiting_blocks;
  bool truecolor = false;

  ~Strip() {
    for (auto& [width, canvas] : canvases) chafa_canvas_unref(canvas);
  }
  ChafaCanvas* Canvas(int width) {
    ChafaCanvas*& canvas = canvases[width];
    if (canvas == nullptr) canvas = NewCanvas(width, 1, truecolor);
    return canvas;
  }
  // The slot's pixels: its 8 columns of each of the strip's 8 rows.
  uint32_t* Row(int slot, int y) {
    return pixels.data() + static_cast<size_t>(y) * kWidestStrip * kCellPixels + slot * kCellPixels;
  }
};

SymbolCells::SymbolCells(bool truecolor)
    : truecolor_(truecolor), strip_(std::make_unique<Strip>()) {
  // One worker, the caller: libchafa's pool would be made and ended again
  // for every strip.
  chafa_set_n_threads(1);
  strip_->truecolor = truecolor;
}

SymbolCells::~SymbolCells() = default;

void SymbolCells::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  source_x_ = Samples(kVgaWidth, columns * kCellPixels);
  source_y_ = Samples(kVgaHeight, rows * kCellPixels);
  own_.assign(static_cast<size_t>(columns) * rows, Own{});
  cells_.assign(own_.size(), SymbolCell{});
  last_.clear();
}

bool SymbolCells::CellChanged(int column) const {
  for (int i = 0; i < kCellPixels; ++i)
    if (changed_columns_[source_x_[column * kCellPixels + i]] != 0) return true;
  return false;
}

void SymbolCells::TakeBlock(const uint32_t* picture, int column, int row, Block* block) const {
  for (int y = 0; y < kCellPixels; ++y) {
    const uint32_t* line = picture + source_y_[row * kCellPixels + y] * kVgaWidth;
    for (int x = 0; x < kCellPixels; ++x)
      (*block)[y * kCellPixels + x] = line[source_x_[column * kCellPixels + x]];
  }
}

size_t SymbolCells::BlockHash::operator()(const Block& block) const {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(block.data()), sizeof(block)));
}

namespace {

// A blank cell's foreground matters only at the left edge, where it must be
// its own.
bool Serves(const SymbolCells::Own& own, int column) {
  return column != 0 || own.fg_own || own.cell.ch != ' ';
}

}  // namespace

void SymbolCells::Queue(int column, int row, const Block& block) {
  const size_t index = static_cast<size_t>(row) * columns_ + column;
  // The commonest cell, one of the sky's colour, without a look-up.
  const bool one_colour =
      std::all_of(block.begin(), block.end(), [&](uint32_t p) { return p == block[0]; });
  if (one_colour && last_one_colour_.known && last_one_colour_.colour == block[0] &&
      Serves(last_one_colour_.own, column)) {
    own_[index] = last_one_colour_.own;
    return;
  }
  const auto known = known_.find(block);
  if (known != known_.end() && Serves(known->second, column)) {
    own_[index] = known->second;
    if (one_colour) last_one_colour_ = {true, block[0], known->second};
    return;
  }
  // Pixels met again before their first cell is converted: that one first.
  if (strip_->waiting_blocks.count(block) != 0) {
    Flush();
    return Queue(column, row, block);
  }
  // The left edge's cell goes first in its strip, where libchafa lends it no
  // neighbour's foreground.
  if (column == 0 && !strip_->waiting.empty()) Flush();
  const int slot = static_cast<int>(strip_->waiting.size());
  for (int y = 0; y < kCellPixels; ++y)
    std::memcpy(strip_->Row(slot, y), block.data() + y * kCellPixels,
                kCellPixels * sizeof(uint32_t));
  strip_->waiting.push_back({index, block});
  strip_->waiting_blocks.insert(block);
  if (strip_->waiting.size() == kWidestStrip) Flush();
}

// The waiting cells through canvases of whole powers of two cells across,
// widest first, so that no cell is converted that is not waiting.
void SymbolCells::Flush() {
  const int n = static_cast<int>(strip_->waiting.size());
  if (n == 0) return;
  // A picture that keeps changing meets many cells once (a fade through the
  // palette, the object turning): the known ones are forgotten now and then
  // rather than kept for the whole run.
  if (known_.size() + static_cast<size_t>(n) > kMostCellsKnown) known_.clear();
  int first = 0;
  for (int width = kWidestStrip; width >= 1; width /= 2) {
    if (n - first < width) continue;
    ChafaCanvas* canvas = strip_->Canvas(width);
    // The strip is as wide as the canvas's own pixels: libchafa takes each
    // pixel as it is.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(strip_->Row(first, 0)),
                                 width * kCellPixels, kCellPixels,
                                 kWidestStrip * kCellPixels * static_cast<int>(sizeof(uint32_t)));
    for (int slot = 0; slot < width; ++slot) {
      const Strip::Waiting& w = strip_->waiting[first + slot];
      Own& own = own_[w.index];
      own.cell = CellAt(canvas, slot, 0);
      own.fg_own = slot == 0;
      auto [at, added] = known_.try_emplace(w.block, own);
      if (!added && own.fg_own) at->second = own;
    }
    first += width;
  }
  converted_ += n;
  strip_->waiting.clear();
  strip_->waiting_blocks.clear();
}

// The cells as libchafa leaves them: a blank takes the foreground of the
// cell to its left (a pen left as it was), in 24-bit colour made opaque (an
// unset foreground is a cell's that covers no pixel, all zeros: black).
void SymbolCells::Settle() {
  for (int row = 0; row < rows_; ++row) {
    const size_t first = static_cast<size_t>(row) * columns_;
    for (int column = 0; column < columns_; ++column) {
      SymbolCell cell = own_[first + column].cell;
      if (column > 0 && cell.ch == ' ') {
        cell.fg = cells_[first + column - 1].fg;
        if (truecolor_ && cell.fg < 0) cell.fg = 0;
      }
      cells_[first + column] = cell;
    }
  }
}

// Which of the picture's pixels differ from the last picture's, and which
// rows have any.
void SymbolCells::FindChanges() {
  changed_.resize(kVgaBytes);
  row_changed_.assign(kVgaHeight, 0);
  for (int y = 0; y < kVgaHeight; ++y) {
    uint8_t any = 0;
    for (int i = y * kVgaWidth; i < (y + 1) * kVgaWidth; ++i) {
      changed_[i] = picture_[i] != last_[i];
      any |= changed_[i];
    }
    row_changed_[y] = any;
  }
}

// Whether a row of cells samples a changed pixel, with the picture's
// columns where it does.
bool SymbolCells::RowChanged(int row) {
  changed_columns_.assign(kVgaWidth, 0);
  bool any = false;
  for (int y = 0; y < kCellPixels; ++y) {
    const int source = source_y_[row * kCellPixels + y];
    if (row_changed_[source] == 0) continue;
    any = true;
    for (int x = 0; x < kVgaWidth; ++x) changed_columns_[x] |= changed_[source * kVgaWidth + x];
  }
  return any;
}

void SymbolCells::draw(const uint8_t* rgba, int columns, int rows) {
  converted_ = 0;
  if (columns <= 0 || rows <= 0) return;
  if (columns != columns_ || rows != rows_) Resize(columns, rows);
  picture_.resize(kVgaBytes);
  std::memcpy(picture_.data(), rgba, picture_.size() * sizeof(uint32_t));
  const bool all = last_.empty();
  if (!all) FindChanges();
  Block block;
  for (int row = 0; row < rows; ++row) {
    if (!all && !RowChanged(row)) continue;
    for (int column = 0; column < columns; ++column) {
      if (!all && !CellChanged(column)) continue;
      TakeBlock(picture_.data(), column, row, &block);
      Queue(column, row, block);
    }
  }
  Flush();
  Settle();
  std::swap(last_, picture_);
}

std::vector<SymbolCell> SymbolCells::whole_picture(const uint8_t* rgba, int columns, int rows,
                                                   bool truecolor) {
  ChafaCanvas* canvas = NewCanvas(columns, rows, truecolor);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba, kVgaWidth, kVgaHeight,
                               kVgaWidth * 4);
  std::vector<SymbolCell> cells;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) cells.push_back(CellAt(canvas, column, row));
  chafa_canvas_unref(canvas);
  return cells;
}

namespace {

std::unique_ptr<SymbolPicture> MakeSymbolCells(bool truecolor) {
  return std::make_unique<SymbolCells>(truecolor);
}

const FrontEndPartRegistration kPart("terminal", "symbols",
                                     reinterpret_cast<FrontEndPart>(&MakeSymbolCells));

}  // namespace

}  // namespace dos::terminal
