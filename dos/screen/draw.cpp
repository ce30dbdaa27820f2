// What the PC's monitor shows, as pixels: the text screen through the
// console font in the 16 colours of a colour adapter, mode 13h through the
// DAC; where the picture sits in an output of any size; the pointer's units.
#include <algorithm>

#include "dos/screen/screen.h"
#include "dos/mouse_driver.h"

namespace dos {
namespace {

// The colour adapter's 16 text colours.
constexpr uint32_t kTextColours[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};
// The adapter's cursor: scan lines 13 and 14 of the 16-line cell.
constexpr int kCursorFirstLine = 13, kCursorLastLine = 14;
constexpr uint8_t kBlinkBit = 0x80;
using mouse::kUnitsAcross;
using mouse::kUnitsDown;

}  // namespace

uint32_t text_colour(int index) { return kTextColours[index & 15]; }

void draw_text_screen(const Cell* cells, const ConsoleFont& font, const TextLook& look,
                      uint32_t* pixels) {
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column) {
      const Cell& cell = cells[row * kConsoleColumns + column];
      const uint32_t background = kTextColours[(cell.attribute >> 4) & 7];
      const bool hidden = (cell.attribute & kBlinkBit) != 0 && !look.blink_on;
      const uint32_t foreground = hidden ? background : kTextColours[cell.attribute & 15];
      const bool cursor_here =
          look.cursor_on && look.cursor_row == row + 1 && look.cursor_column == column + 1;
      for (int line = 0; line < kCellHeight; ++line) {
        // The cursor's lines are solid in the cell's own foreground.
        const bool cursor_line = cursor_here && line >= kCursorFirstLine && line <= kCursorLastLine;
        const uint16_t bits = cursor_line ? 0x1FF : font.rows[cell.character][line];
        const uint32_t ink = cursor_line ? kTextColours[cell.attribute & 15] : foreground;
        uint32_t* out = pixels + (row * kCellHeight + line) * kTextWidth + column * kCellWidth;
        for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (1u << (8 - x))) ? ink : background;
      }
    }
  }
}

void draw_graphics_screen(const uint8_t* memory, const DacEntry* dac, uint32_t* pixels) {
  uint8_t rgb[256][3];
  dac_to_rgb(dac, 256, rgb);
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = 0xFF000000u | (uint32_t{rgb[i][0]} << 16) | (uint32_t{rgb[i][1]} << 8) | rgb[i][2];
  for (int i = 0; i < kVgaBytes; ++i) pixels[i] = colours[memory[i]];
}

PictureArea picture_area(int output_w, int output_h, int source_w, int source_h,
                         bool integer_scaling) {
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  if (integer_scaling) {
    // Every source line n times (the tallest n that fits with its 4:3 width),
    // and the width that makes 4:3. Across, the source is first repeated to
    // the whole multiple at or above that width, so the smooth scale only
    // narrows it a little and the edges of the pixels stay sharp.
    for (int n = output_h / source_h; n >= 1; --n) {
      const int h = source_h * n, w = (h * 4 + 1) / 3;
      if (w > output_w) continue;
      return {(output_w - w) / 2, (output_h - h) / 2, w, h, (w + source_w - 1) / source_w, n};
    }
  }
  int w = output_w, h = output_w * 3 / 4;
  if (h > output_h) {
    h = output_h;
    w = output_h * 4 / 3;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return {(output_w - w) / 2,        (output_h - h) / 2,       w, h,
          std::max(1, w / source_w), std::max(1, h / source_h)};
}

void driver_units_at(const PictureArea& area, int px, int py, int* x, int* y) {
  const long dx = std::clamp<long>(px - area.x, 0, area.w - 1);
  const long dy = std::clamp<long>(py - area.y, 0, area.h - 1);
  *x = static_cast<int>(dx * kUnitsAcross / area.w);
  *y = static_cast<int>(dy * kUnitsDown / area.h);
}

}  // namespace dos
