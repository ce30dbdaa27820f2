// The window's parts that do not need a display: SDL's keys to BIOS keys,
// the text screen for a terminal and screenshot names. What the page shares
// with the window is SDL-free and included here: the key table
// (dos/host/physical_keys.h) and the pictures (dos/screen/screen.h: the console
// font, the PC's screens as pixels, the picture's area). The window (window.cpp) puts them together; its tests use
// them directly, and a few hooks at the end reach into a running window.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/host/physical_keys.h"
#include "dos/screen/screen.h"

namespace dos {

// ---- Keyboard -------------------------------------------------------------

// SDL's scan codes are the keys' USB usages, as the one key table takes them.
static_assert(SDL_SCANCODE_A == usb_key::kA && SDL_SCANCODE_RETURN == usb_key::kReturn &&
              SDL_SCANCODE_F1 == usb_key::kF1 && SDL_SCANCODE_F12 == usb_key::kF12 &&
              SDL_SCANCODE_INSERT == usb_key::kInsert && SDL_SCANCODE_UP == usb_key::kUp &&
              SDL_SCANCODE_KP_ENTER == usb_key::kKeypadEnter &&
              SDL_SCANCODE_KP_1 == usb_key::kKeypad1 && SDL_SCANCODE_KP_0 == usb_key::kKeypad0 &&
              SDL_SCANCODE_KP_PERIOD == usb_key::kKeypadPeriod);

// The BIOS key for an SDL key press (dos/host/physical_keys.h): the key's own
// letter in the layout for Ctrl+letter, Ctrl, the left Alt and Num Lock.
inline BiosKey bios_key_for_press(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers) {
  const char letter = keycode >= SDLK_a && keycode <= SDLK_z ? static_cast<char>(keycode) : 0;
  return bios_key_for_physical_key(
      static_cast<int>(scancode), letter,
      {(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_LALT) != 0, (modifiers & KMOD_NUM) != 0});
}

// ---- The text screen for a terminal ---------------------------------------

// Writes the 25 rows without trailing blank rows and without trailing blanks
// in a row, each row ended by LF; characters beyond ASCII as UTF-8. With
// ansi, colours as SGR 16-colour sequences, reset at each row's end
// (dos/screen/console_text.h's rules).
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
