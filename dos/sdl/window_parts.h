// The window's parts that do not need a display: key mapping, the console
// font, drawing the PC's screens into pixels, the letter-boxed picture area,
// the pointer's units, the text screen for a terminal and screenshot names.
// The window (window.cpp) puts them together; its tests use them directly,
// and a few hooks at the end reach into a running window.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/shown_picture.h"
#include "dos/vga.h"

namespace dos {

// ---- Keyboard -------------------------------------------------------------

// A BIOS key: nothing, an ordinary code (1..255), or 0 then a scan code.
enum class BiosKeyKind { kNone, kOrdinary, kExtended };
struct BiosKey {
  BiosKeyKind kind;
  uint8_t code;  // the character code, or the scan code of an extended key
};

// The BIOS key for a key press, through the one scan-code table: Enter (also
// keypad Enter) 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter 1..26 (the letter
// of the layout when it has one), Ctrl+Backspace 127; extended: arrows, Home,
// End, PgUp, PgDn, Ins, Del (also the keypad with Num Lock off), F1..F12, left
// Alt+letter. Printable characters are not here: they come from text input.
BiosKey bios_key_for_press(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers);

// The character codes of a text-input string: 32..126 as they are, other
// characters by their code-page-437 code, or dropped. Returns the count
// stored (at most capacity).
int codes_for_text(const char* utf8, uint8_t* codes, int capacity);

// ---- Console font ---------------------------------------------------------

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kTextWidth = kConsoleColumns * kCellWidth;   // 720
inline constexpr int kTextHeight = kConsoleRows * kCellHeight;    // 400
inline constexpr const char* kDefaultFontPath =
    "/usr/share/consolefonts/Lat15-VGA16.psf.gz";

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
  int x, y, w, h;         // in output pixels
  int scale_x, scale_y;   // whole-multiple upscale before the smooth scale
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

// ---- The text screen for a terminal ---------------------------------------

// Writes the 25 rows without trailing blank rows and without trailing blanks
// in a row, each row ended by LF; characters beyond ASCII as UTF-8. With
// ansi, colours as SGR 16-colour sequences, reset at each row's end
// (dos/console_text.h's rules).
void write_text_screen(std::FILE* out, const Cell* cells, bool ansi);

// ---- Screenshots ----------------------------------------------------------

// Creates the first of zentar-0001.png ... zentar-9999.png in dir that does
// not exist yet (never replacing one) and returns its path; "" when none can
// be created, with the reason in *reason ("cannot create d/zentar-0001.png:
// Permission denied", "no free zentar-NNNN.png in d").
std::string reserve_screenshot_path(const std::string& dir, std::string* reason = nullptr);
// The same for zentar-0001.EXTENSION ... (the window's GIF captures). A dir
// that does not exist yet is made first.
std::string reserve_capture_path(const std::string& dir, const char* extension,
                                 std::string* reason = nullptr);

// ---- Hooks into the running window, for its tests -------------------------

// The window's renderer, or null when no window is open.
SDL_Renderer* window_renderer();
SDL_Window* window_handle();
// Composes what the window shows now and reads it back from the renderer
// (0xAARRGGBB, rows top first) at its output size.
bool window_read_output(std::vector<uint32_t>* pixels, int* width, int* height);
// Handles the host events waiting now, as the waits do.
void window_handle_events();
// Called right after every present returns (the latency benchmark); null: none.
void set_window_present_hook(void (*hook)());

}  // namespace dos
