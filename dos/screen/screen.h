// The shown screen without a display: what every front end does with the
// machine's screen to show it. The text screen through a PSF console font in
// the 16 colours of a colour adapter, mode 13h through the DAC, as 0xAARRGGBB
// pixels; the DAC's colours in 8 bits; the letter-boxed 4:3 area of an
// output and the mouse driver's units in it. The window, the page's canvas
// and their tests draw with these; dos/screen/shown_screen.h keeps what was
// shown, to draw again only when it changes.
#pragma once
#include <cstdint>
#include <string>

#include "dos/console.h"
#include "dos/shown_picture.h"
#include "dos/vga.h"

namespace dos {

// ---- Console font ---------------------------------------------------------

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kTextWidth = kConsoleColumns * kCellWidth;  // 720
inline constexpr int kTextHeight = kConsoleRows * kCellHeight;   // 400
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/Lat15-VGA16.psf.gz";

// The 256 glyphs of code page 437 as the adapter shows them: 16 rows of 9
// columns, column 0 in bit 8 of a row, column 8 in bit 0. The 9th column is
// blank except for the line-drawing codes 0xC0..0xDF, which repeat column 8.
struct ConsoleFont {
  uint16_t rows[256][kCellHeight];
};

// Reads a PSF1 or PSF2 font, gzipped or not. A font with a Unicode table is
// looked up by each code's character; one without is taken as code page 437
// in glyph order. A taller or wider font is cut to 8 x 16, a smaller one
// drawn from the top left. False with a short reason in *error.
bool load_console_font(const std::string& path, ConsoleFont* font, std::string* error);
// The same for the font the program carries inside itself under NAME
// (platform::read_built_in_file): false with *error where it carries none.
bool load_built_in_console_font(const std::string& name, ConsoleFont* font, std::string* error);

// ---- Drawing the PC's screens ---------------------------------------------

// The 16 text colours of a colour adapter as 0xAARRGGBB.
uint32_t text_colour(int index);

// What the text screen shows beyond the cells.
struct TextLook {
  int cursor_column, cursor_row;  // from 1
  bool cursor_on;                 // the blinking cursor's phase
  bool blink_on;                  // the phase of blinking characters (bit 7)
};

// The 80 x 25 cells as 720 x 400 pixels (0xAARRGGBB, rows top first).
void draw_text_screen(const Cell* cells, const ConsoleFont& font, const TextLook& look,
                      uint32_t* pixels);
// Mode-13h video memory through the DAC as 320 x 200 pixels (0xAARRGGBB).
void draw_graphics_screen(const uint8_t* memory, const DacEntry* dac, uint32_t* pixels);

// ---- Where the picture goes -----------------------------------------------

struct PictureArea {
  int x, y, w, h;        // in output pixels
  int scale_x, scale_y;  // whole-multiple upscale before the smooth scale
};

// The 4:3 area, centred, for a source of source_w x source_h in an output of
// output_w x output_h pixels. With integer_scaling the area is source_h x n
// lines high (the largest n whose 4:3 area fits) and as wide as 4:3 makes
// it, with scale_x the whole multiple at or above that width; when not even
// n = 1 fits, the smooth 4:3 area is used.
PictureArea picture_area(int output_w, int output_h, int source_w, int source_h,
                         bool integer_scaling);

// The mouse driver's units (x 0..639, y 0..199, clamped) for an output pixel.
void driver_units_at(const PictureArea& area, int px, int py, int* x, int* y);

// The pointer arrow is the machine's (dos/shown_picture.h, included above):
// drawn into the picture in mode 13h, over the text screen in mode 3.

// The DAC's first count entries (6 bits a channel) as 8-bit RGB. Inline, so
// that a front end needs only this header for it.
inline void dac_to_rgb(const DacEntry* dac, int count, uint8_t (*rgb)[3]) {
  for (int i = 0; i < count; ++i) {
    rgb[i][0] = dac_to_8bit(dac[i].red & 63);
    rgb[i][1] = dac_to_8bit(dac[i].green & 63);
    rgb[i][2] = dac_to_8bit(dac[i].blue & 63);
  }
}

}  // namespace dos
