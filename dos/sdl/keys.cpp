// Host keys to BIOS key codes (dos/bios_keys.h), and text input through
// code page 437.
//
// Printable characters come from SDL's text input, so the user's keyboard
// layout holds; everything else comes from the physical key through one
// table, as the PC's keyboard BIOS would translate it.
#include <cstddef>

#include "dos/bios_keys.h"
#include "dos/sdl/window_parts.h"

namespace dos {
namespace {

// One physical key: its plain code or extended scan code, its code with Ctrl,
// its extended scan code with Alt. keypad: only with Num Lock off (with it on
// the key types a digit through text input).
struct KeyRow {
  SDL_Scancode scancode;
  uint8_t code;
  uint8_t scan;
  uint8_t ctrl_code;
  uint8_t alt_scan;
  bool keypad;
};

constexpr KeyRow kFixedRows[] = {
    {SDL_SCANCODE_RETURN, kCodeEnter, 0, 0, 0, false},
    {SDL_SCANCODE_KP_ENTER, kCodeEnter, 0, 0, 0, false},
    {SDL_SCANCODE_ESCAPE, kCodeEsc, 0, 0, 0, false},
    {SDL_SCANCODE_BACKSPACE, kCodeBackspace, 0, kCodeCtrlBackspace, 0, false},
    {SDL_SCANCODE_TAB, kCodeTab, 0, 0, 0, false},
    {SDL_SCANCODE_UP, 0, kScanUp, 0, 0, false},
    {SDL_SCANCODE_DOWN, 0, kScanDown, 0, 0, false},
    {SDL_SCANCODE_LEFT, 0, kScanLeft, 0, 0, false},
    {SDL_SCANCODE_RIGHT, 0, kScanRight, 0, 0, false},
    {SDL_SCANCODE_HOME, 0, kScanHome, 0, 0, false},
    {SDL_SCANCODE_END, 0, kScanEnd, 0, 0, false},
    {SDL_SCANCODE_PAGEUP, 0, kScanPgUp, 0, 0, false},
    {SDL_SCANCODE_PAGEDOWN, 0, kScanPgDn, 0, 0, false},
    {SDL_SCANCODE_INSERT, 0, kScanIns, 0, 0, false},
    {SDL_SCANCODE_DELETE, 0, kScanDel, 0, 0, false},
    {SDL_SCANCODE_F11, 0, kScanF11, 0, 0, false},
    {SDL_SCANCODE_F12, 0, kScanF12, 0, 0, false},
    {SDL_SCANCODE_KP_8, 0, kScanUp, 0, 0, true},
    {SDL_SCANCODE_KP_2, 0, kScanDown, 0, 0, true},
    {SDL_SCANCODE_KP_4, 0, kScanLeft, 0, 0, true},
    {SDL_SCANCODE_KP_6, 0, kScanRight, 0, 0, true},
    {SDL_SCANCODE_KP_7, 0, kScanHome, 0, 0, true},
    {SDL_SCANCODE_KP_1, 0, kScanEnd, 0, 0, true},
    {SDL_SCANCODE_KP_9, 0, kScanPgUp, 0, 0, true},
    {SDL_SCANCODE_KP_3, 0, kScanPgDn, 0, 0, true},
    {SDL_SCANCODE_KP_0, 0, kScanIns, 0, 0, true},
    {SDL_SCANCODE_KP_PERIOD, 0, kScanDel, 0, 0, true},
};

// The fixed rows, then F1..F10 and the letters, built once.
struct KeyTable {
  KeyRow rows[std::size(kFixedRows) + 10 + 26];
  int count;
};

constexpr KeyTable BuildKeyTable() {
  KeyTable table{};
  int n = 0;
  for (const KeyRow& row : kFixedRows) table.rows[n++] = row;
  for (int i = 0; i < 10; ++i)
    table.rows[n++] = {static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), 0,
                       function_key_scan(i + 1), 0, 0, false};
  for (int i = 0; i < 26; ++i)
    table.rows[n++] = {static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), 0, 0,
                       ctrl_letter_code(i), kLetterScan[i], false};
  table.count = n;
  return table;
}

// The one table from physical keys to BIOS codes.
constexpr KeyTable kKeyTable = BuildKeyTable();

const KeyRow* FindRow(SDL_Scancode scancode) {
  for (int i = 0; i < kKeyTable.count; ++i)
    if (kKeyTable.rows[i].scancode == scancode) return &kKeyTable.rows[i];
  return nullptr;
}

// Decodes one UTF-8 character at *p and moves past it; 0xFFFD for a broken one.
uint32_t NextCharacter(const unsigned char** p) {
  const unsigned char* s = *p;
  uint32_t c = s[0];
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) {
    *p = s + 1;
    return 0xFFFD;
  }
  if (extra > 0) c &= 0x3Fu >> extra;
  for (int i = 1; i <= extra; ++i) {
    if ((s[i] & 0xC0) != 0x80) {
      *p = s + i;
      return 0xFFFD;
    }
    c = (c << 6) | (s[i] & 0x3Fu);
  }
  *p = s + 1 + extra;
  return c;
}

}  // namespace

BiosKey bios_key_for_press(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers) {
  const KeyRow* row = FindRow(scancode);
  if (row == nullptr) return {BiosKeyKind::kNone, 0};
  if (row->keypad && (modifiers & KMOD_NUM) != 0) return {BiosKeyKind::kNone, 0};
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  // Only the left Alt: the right one is AltGr on many layouts, which types.
  const bool alt = (modifiers & KMOD_LALT) != 0;
  if (alt && !ctrl && row->alt_scan != 0) return {BiosKeyKind::kExtended, row->alt_scan};
  if (ctrl && !alt && row->ctrl_code != 0) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
      return {BiosKeyKind::kOrdinary, static_cast<uint8_t>(keycode - SDLK_a + 1)};
    return {BiosKeyKind::kOrdinary, row->ctrl_code};
  }
  if (row->code != 0) return {BiosKeyKind::kOrdinary, row->code};
  if (row->scan != 0) return {BiosKeyKind::kExtended, row->scan};
  return {BiosKeyKind::kNone, 0};
}

int codes_for_text(const char* utf8, uint8_t* codes, int capacity) {
  int n = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0 && n < capacity) {
    const uint32_t c = NextCharacter(&p);
    if (c >= 32 && c <= 126) {
      codes[n++] = static_cast<uint8_t>(c);
    } else if (c >= 128) {
      const uint8_t code = unicode_to_cp437(c);
      if (code >= 128) codes[n++] = code;
    }
  }
  return n;
}

}  // namespace dos
