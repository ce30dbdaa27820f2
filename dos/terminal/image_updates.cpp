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
// Changed cells this many or fewer apart on a row share a part: a part of
// its own costs a cursor move and a header, about as much as a few cells.
constexpr int kMaxGap = 3;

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
  const bool same_place = shown_ && area == area_ && cell_w == cell_w_ && cell_h == cell_h_;
  const bool same = same_place && std::memcmp(dac, dac_, sizeof dac_) == 0;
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
  if (graphics_ == Graphics::kSixel && sharing_ == RegisterSharing::kMadeShared &&
      !registers_shared_) {
    *out += kSixelShareRegisters;
    registers_shared_ = true;
  }
  // The whole picture over the one before covers every pixel drawn.
  if (parts.empty() && same_place) registers_.renumber();
  if (parts.empty()) AppendWhole(memory, dac, out);
  for (const CellArea& p : parts) AppendPart(memory, dac, p, out);
  std::memcpy(memory_.data(), memory, kVgaBytes);
  std::memcpy(dac_, dac, sizeof dac_);
  shown_ = true;
}

std::vector<CellArea> ImageUpdates::ChangedCells(const uint8_t* memory) const {
  const CellArea& area = area_;
  // The source columns of each cell column.
  std::vector<long> column_from(static_cast<size_t>(area.columns)), column_to(column_from.size());
  for (int c = 0; c < area.columns; ++c)
    SourceSpan(c, c, cell_w_, area.columns, kVgaWidth, &column_from[c], &column_to[c]);
  std::vector<CellArea> parts;  // closed, and open (reaching the row above)
  std::vector<CellArea> open, still_open;
  bool changed_x[kVgaWidth];
  for (int row = 0; row < area.rows; ++row) {
    // The source columns that changed in the source rows of this cell row.
    long from = 0, to = 0;
    SourceSpan(row, row, cell_h_, area.rows, kVgaHeight, &from, &to);
    bool any = false;
    std::fill(changed_x, changed_x + kVgaWidth, false);
    for (long y = from; y <= to && y < kVgaHeight; ++y) {
      const uint8_t* now = memory + y * kVgaWidth;
      const uint8_t* was = memory_.data() + y * kVgaWidth;
      if (std::memcmp(now, was, kVgaWidth) == 0) continue;
      any = true;
      for (int x = 0; x < kVgaWidth; ++x) changed_x[x] = changed_x[x] || now[x] != was[x];
    }
    // This row's changed cells as segments, split where kMaxGap or more
    // unchanged cells lie between.
    still_open.clear();
    int left = -1, right = -1;
    auto segment_done = [&] {
      // It joins the parts of the row above that it touches (they merge).
      CellArea joined{left, row, right - left + 1, 1};
      for (CellArea& part : open) {
        if (part.columns == 0 || part.left > right + kMaxGap ||
            part.left + part.columns + kMaxGap <= left)
          continue;
        const int l = std::min(part.left, joined.left);
        const int r = std::max(part.left + part.columns, joined.left + joined.columns);
        joined = {l, std::min(part.top, joined.top), r - l,
                  row - std::min(part.top, joined.top) + 1};
        part.columns = 0;  // taken into this one
      }
      // Parts already of this row that it reaches merge too.
      for (CellArea& part : still_open) {
        if (part.columns == 0 || part.left > joined.left + joined.columns + kMaxGap - 1 ||
            part.left + part.columns + kMaxGap <= joined.left)
          continue;
        const int l = std::min(part.left, joined.left);
        const int r = std::max(part.left + part.columns, joined.left + joined.columns);
        const int top = std::min(part.top, joined.top);
        joined = {l, top, r - l, row - top + 1};
        part.columns = 0;
      }
      still_open.push_back(joined);
      left = -1;
    };
    for (int c = 0; c < area.columns && any; ++c) {
      bool changed = false;
      for (long x = column_from[c]; x <= column_to[c] && x < kVgaWidth && !changed; ++x)
        changed = changed_x[x];
      if (!changed) continue;
      if (left >= 0 && c - right > kMaxGap) segment_done();
      if (left < 0) left = c;
      right = c;
    }
    if (left >= 0) segment_done();
    // Parts of the row above that nothing joined are done.
    for (const CellArea& part : open)
      if (part.columns > 0) parts.push_back(part);
    open.clear();
    for (const CellArea& part : still_open)
      if (part.columns > 0) open.push_back(part);
  }
  for (const CellArea& part : open) parts.push_back(part);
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
    append_sixel_change(memory, nullptr, dac, area_.columns * cell_w_, area_.rows * cell_h_,
                        {0, 0, area_.columns * cell_w_, area_.rows * cell_h_}, &image, &registers_);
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
    append_sixel_change(memory, memory_.data(), dac, width, height, pixels, &image, &registers_);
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
  std::string inner =
      "\x1b"
      "7";
  append_move_to(multiplexer_.pane_left + column, multiplexer_.pane_top + row, &inner);
  inner += image;
  inner +=
      "\x1b"
      "8";
  append_tmux_passthrough(inner, out);
}

}  // namespace dos::terminal
