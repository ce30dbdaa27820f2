// The host keyboard's physical keys, by their USB usage (HID page 7: the
// numbers of SDL's scan codes, and what a browser's KeyboardEvent.code
// names), turned into BIOS keys through one table (text input is typed
// through dos/host/paste.h). The window and the page share it; neither SDL
// nor a browser is needed to read it.
#pragma once
#include <cstdint>

#include "dos/bios_keys.h"

namespace dos {

// The USB usages of the keys the table knows.
namespace usb_key {
inline constexpr int kA = 4;  // A..Z are 4..29
inline constexpr int kReturn = 40, kEscape = 41, kBackspace = 42, kTab = 43;
inline constexpr int kF1 = 58;  // F1..F12 are 58..69
inline constexpr int kF11 = 68, kF12 = 69;
inline constexpr int kInsert = 73, kHome = 74, kPageUp = 75, kDelete = 76, kEnd = 77,
                     kPageDown = 78;
inline constexpr int kRight = 79, kLeft = 80, kDown = 81, kUp = 82;
inline constexpr int kKeypadEnter = 88;
inline constexpr int kKeypad1 = 89, kKeypad2 = 90, kKeypad3 = 91, kKeypad4 = 92, kKeypad6 = 94,
                     kKeypad7 = 95, kKeypad8 = 96, kKeypad9 = 97, kKeypad0 = 98, kKeypadPeriod = 99;
}  // namespace usb_key

// The modifiers the table looks at. Only the left Alt counts: the right one
// is AltGr on many layouts, which types.
struct KeyModifiers {
  bool ctrl = false, left_alt = false, num_lock = false;
};

// The BIOS key for a press of the key of this USB usage: Enter (also keypad
// Enter) 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter 1..26 (the layout's
// letter, 'a'..'z', when it has one; 0 for none), Ctrl+Backspace 127;
// extended: arrows, Home, End, PgUp, PgDn, Ins, Del (also the keypad with Num
// Lock off), F1..F12, left Alt+letter. Printable characters are not here:
// they come from text input.
BiosKey bios_key_for_physical_key(int usage, char layout_letter, KeyModifiers modifiers);

}  // namespace dos
