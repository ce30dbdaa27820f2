// Sixel and kitty images of what changed only. Typing in the form changes a
// few cells of the picture a key; sending the whole picture (or the whole
// width of its changed rows) again for each would make a far link lag
// behind the keys. Each run of changed cell rows becomes one small image
// over its cells, made at the same pixels as the whole, so the screen looks
// as if everything had been sent.
#include <algorithm>
#include <cstring>

#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

// Parts bigger than this share of the area are sent as the whole picture:
// kitty's then leave no stack of images behind; sixel's cost about as much
// as the whole only when they are nearly all of it.
constexpr int kKittyWholeShare[2] = {1, 2}, kSixelWholeShare[2] = {4, 5};
// Kitty's small images kept on the screen before the whole picture takes
// their place: the terminal keeps each one's pixels.
constexpr size_t kMaxKittyParts = 128;

bool Inside(const CellArea& inner, const CellArea& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.columns <= outer.left + outer.columns &&
         inner.top + inner.rows <= outer.top + outer.rows;
}

// The source pixels (of count across the picture) that the cells first ..
// last (of cells of size pixels, total of them) show: from, to.
void SourceSpan(int first, int last, int size, int total, int count, long* from, long* to) {
  const long pixels = static_cast<long>(total) * size;
  *from = static_cast<long>(first) * size * count / pixels;
  *to = (static_cast<long>(last + 1) * size - 1) * count / pixels;
}

}  // namespace

void ImageUpdates::append(const uint8_t* memory, const DacEntry* dac, const CellArea& area,
                          int cell_w, int cell_h, std::string* out) {
  cell_w = std::max(cell_w, 1), cell_h = std::max(cell_h, 1);
  if (area.columns <= 0 || area.rows <= 0 || graphics_ == Graphics::kSymbols) return;
  const bool same = shown_ && area == area_ && cell_w == cell_w_ && cell_h == cell_h_ &&
                    std::memcmp(dac, dac_, sizeof dac_) == 0;
  area_ = area, cell_w_ = cell_w, cell_h_ = cell_h;
  std::vector<CellArea> parts;
  if (same) {
    parts = ChangedCells(memory);
    if (parts.empty()) return;
    long cells = 0;
    for (const CellArea& p : parts) cells += static_cast<long>(p.columns) * p.rows;
    const int* share = graphics_ == Graphics::kKitty ? kKittyWholeShare : kSixelWholeShare;
    const bool most = cells * share[1] > static_cast<long>(area.columns) * area.rows * share[0];
    if (most || (graphics_ == Graphics::kKitty && parts_.size() + parts.size() > kMaxKittyParts))
      parts.clear();
  }
  if (parts.empty()) AppendWhole(memory, dac, out);
  for (const CellArea& p : parts) AppendPart(memory, dac, p, out);
  std::memcpy(memory_.data(), memory, kVgaBytes);
  std::memcpy(dac_, dac, sizeof dac_);
  shown_ = true;
}

std::vector<CellArea> ImageUpdates::ChangedCells(const uint8_t* memory) const {
  // Each source row's first and last changed pixel (first -1: none).
  int first_x[kVgaHeight], last_x[kVgaHeight];
  for (int y = 0; y < kVgaHeight; ++y) {
    const uint8_t* now = memory + y * kVgaWidth;
    const uint8_t* was = memory_.data() + y * kVgaWidth;
    first_x[y] = last_x[y] = -1;
    if (std::memcmp(now, was, kVgaWidth) == 0) continue;
    int a = 0, b = kVgaWidth - 1;
    while (now[a] == was[a]) ++a;
    while (now[b] == was[b]) --b;
    first_x[y] = a, last_x[y] = b;
  }
  const CellArea& area = area_;
  // Runs of changed cell rows, each as wide as its changes reach.
  std::vector<CellArea> parts;
  int run_left = 0, run_right = -1;
  for (int row = 0; row <= area.rows; ++row) {
    int left = -1, right = -1;
    if (row < area.rows) {
      long from = 0, to = 0;
      SourceSpan(row, row, cell_h_, area.rows, kVgaHeight, &from, &to);
      long x0 = kVgaWidth, x1 = -1;
      for (long y = from; y <= to && y < kVgaHeight; ++y)
        if (first_x[y] >= 0) x0 = std::min<long>(x0, first_x[y]), x1 = std::max<long>(x1, last_x[y]);
      for (int c = 0; c < area.columns && x1 >= 0; ++c) {
        long c_from = 0, c_to = 0;
        SourceSpan(c, c, cell_w_, area.columns, kVgaWidth, &c_from, &c_to);
        if (c_to < x0 || c_from > x1) continue;
        if (left < 0) left = c;
        right = c;
      }
    }
    if (left >= 0) {
      if (run_right < 0) run_left = left, run_right = right, parts.push_back({0, row, 0, 0});
      run_left = std::min(run_left, left), run_right = std::max(run_right, right);
      parts.back().left = run_left;
      parts.back().columns = run_right - run_left + 1;
      parts.back().rows = row - parts.back().top + 1;
    } else {
      run_right = -1;
    }
  }
  return parts;
}

void ImageUpdates::AppendWhole(const uint8_t* memory, const DacEntry* dac, std::string* out) {
  std::string image;
  if (graphics_ == Graphics::kKitty) {
    // Everything of before, the small images' pixels too, goes.
    image += "\x1b_Ga=d,d=A\x1b\\";
    parts_.clear();
    next_id_ = 2, next_z_ = 1;
    append_kitty_part(memory, dac, area_.columns * cell_w_, area_.rows * cell_h_,
                      {0, 0, area_.columns * cell_w_, area_.rows * cell_h_}, area_.columns,
                      area_.rows, {1, 0}, &scratch_, &image);
  } else {
    append_sixel_part(memory, dac, area_.columns * cell_w_, area_.rows * cell_h_,
                      {0, 0, area_.columns * cell_w_, area_.rows * cell_h_}, &image);
  }
  Send({0, 0, area_.columns, area_.rows}, image, out);
}

void ImageUpdates::AppendPart(const uint8_t* memory, const DacEntry* dac, const CellArea& cells,
                              std::string* out) {
  const int width = area_.columns * cell_w_, height = area_.rows * cell_h_;
  const PixelRect pixels{cells.left * cell_w_, cells.top * cell_h_, cells.columns * cell_w_,
                         cells.rows * cell_h_};
  std::string image;
  if (graphics_ == Graphics::kKitty) {
    // The small images this one covers whole are seen no more.
    auto covered = [&](const Shown& s) { return Inside(s.cells, cells); };
    for (const Shown& s : parts_) {
      if (!covered(s)) continue;
      image += "\x1b_Ga=d,d=I,i=" + std::to_string(s.id) + ",q=2\x1b\\";
    }
    parts_.erase(std::remove_if(parts_.begin(), parts_.end(), covered), parts_.end());
    const KittyPlacement placement{next_id_++, next_z_++};
    append_kitty_part(memory, dac, width, height, pixels, cells.columns, cells.rows, placement,
                      &scratch_, &image);
    parts_.push_back({placement.id, cells});
  } else {
    append_sixel_part(memory, dac, width, height, pixels, &image);
  }
  Send(cells, image, out);
}

// The image with the cursor at its cells' top left; past tmux, wrapped with
// its own cursor move (the outer terminal's cursor is not the pane's).
void ImageUpdates::Send(const CellArea& cells, const std::string& image, std::string* out) const {
  const int column = area_.left + cells.left, row = area_.top + cells.top;
  if (multiplexer_.kind != Multiplexer::kTmux) {
    append_move_to(column, row, out);
    *out += image;
    return;
  }
  append_move_to(column, row, out);
  std::string inner = "\x1b" "7";
  append_move_to(multiplexer_.pane_left + column, multiplexer_.pane_top + row, &inner);
  inner += image;
  inner += "\x1b" "8";
  append_tmux_passthrough(inner, out);
}

}  // namespace dos::terminal
