// Host keys to BIOS codes: the scan-code table and text input.
#include <gtest/gtest.h>

#include "dos/sdl/window_parts.h"

namespace dos {
namespace {

// One key press as SDL reports it and the BIOS key it should give. The scancode names the key's
// place and the keycode the layout's meaning, so a row can set them apart.
struct PressCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  // A mask of SDL's KMOD flags, in which left and right keys have bits of their own; Alt and AltGr
  // differ only by that.
  uint16_t mod;
  BiosKey::Kind kind;
  // The character for an ordinary key, the code after the zero byte for an extended one. Not
  // compared when kind is kNo.
  int code;
};

constexpr BiosKey::Kind kNo = BiosKey::kNone, kOrd = BiosKey::kOrdinary, kExt = BiosKey::kExtended;

// Ctrl with a letter gives its place in the alphabet, C being 3, with or without Shift. Alt with a
// letter gives the PC scan code, as 16 for Q. F1 to F10 run from 59 to 68, but F11 and F12 are 133
// and 134, so one formula cannot cover all twelve. With Num Lock off, keypad 8 gives the 72 of Up
// and the period the 83 of Del; with it on, 8 gives nothing here.
const PressCase kPresses[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, kOrd, 13},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, kOrd, 13},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, kOrd, 27},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, kOrd, 8},
    {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, kOrd, 127},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, kOrd, 9},
    {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, kOrd, 1},
    {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, kOrd, 26},
    {"Ctrl+Shift+C", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, kOrd, 3},
    // The letter of the layout: the key at Q's place types A on AZERTY.
    {"Ctrl+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, kOrd, 1},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, kExt, 72},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, kExt, 80},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, kExt, 75},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, kExt, 77},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, kExt, 71},
    {"End", SDL_SCANCODE_END, SDLK_END, 0, kExt, 79},
    {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, kExt, 73},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, kExt, 81},
    {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, kExt, 82},
    {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, kExt, 83},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, kExt, 59},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, kExt, 68},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, kExt, 133},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, kExt, 134},
    {"Alt+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, kExt, 16},
    {"Alt+A", SDL_SCANCODE_A, SDLK_a, KMOD_LALT, kExt, 30},
    {"Alt+M", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, kExt, 50},
    {"Alt+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LALT, kExt, 44},
    // AltGr types through text input.
    {"AltGr+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, kNo, 0},
    {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, kExt, 72},
    {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, kNo, 0},
    {"keypad period, Num Lock off", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, kExt, 83},
    // Printable keys come from text input, not the table.
    {"plain letter", SDL_SCANCODE_A, SDLK_a, 0, kNo, 0},
    {"shifted letter", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, kNo, 0},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, kNo, 0},
    {"digit", SDL_SCANCODE_1, SDLK_1, 0, kNo, 0},
    {"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kNo, 0},
};

TEST(WindowKeys, PressesGiveBiosCodes) {
  for (const PressCase& c : kPresses) {
    const BiosKey key = bios_key_for_press(c.scancode, c.keycode, c.mod);
    EXPECT_EQ(key.kind, c.kind) << c.name;
    // A press that gives no key has no meaningful code; the 0 in those rows only fills the column.
    if (c.kind != kNo) {
      EXPECT_EQ(key.code, c.code) << c.name;
    }
  }
}

TEST(WindowKeys, CodePage437RoundTrips) {
  // Code 0 is left out. Since every other code must come back as itself, no two of them may share
  // a Unicode character.
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(code))), code) << code;
  // The round trip alone would also pass if both directions agreed on a wrong table, so two
  // characters are pinned to their known values.
  EXPECT_EQ(cp437_to_unicode(0xC4), 0x2500u);  // the horizontal line
  EXPECT_EQ(cp437_to_unicode(0xDB), 0x2588u);  // the full block
}

}  // namespace
}  // namespace dos
