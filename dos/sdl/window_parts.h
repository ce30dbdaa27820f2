// The window's parts that do not need a display: key mapping, the text
// screen for a terminal and screenshot names; the pictures themselves (the
// console font, the PC's screens as pixels, the picture's area) are the
// shown screen's, which every front end shares (dos/screen/screen.h,
// included here). The window (window.cpp) puts them together; its tests use
// them directly, and a few hooks at the end reach into a running window.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/screen/screen.h"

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
