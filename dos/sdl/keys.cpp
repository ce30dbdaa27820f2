// Host keys to BIOS key codes, and code page 437.
//
// Printable characters come from SDL's text input, so the user's keyboard
// layout holds; everything else comes from the physical key through one
// table, as the PC's keyboard BIOS would translate it.
#include <cstddef>

#include "dos/sdl/window_parts.h"

namespace dos {
namespace {

// BIOS codes and scan codes that the table gives.
constexpr uint8_t kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9, kCtrlBackspace = 127;
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr uint8_t kScanHome = 71, kScanEnd = 79, kScanPgUp = 73, kScanPgDn = 81;
constexpr uint8_t kScanIns = 82, kScanDel = 83;
constexpr uint8_t kScanF1 = 59, kScanF11 = 133, kScanF12 = 134;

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

// The PC's scan codes of the letters A..Z, for Alt+letter.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr KeyRow kFixedRows[] = {
    {SDL_SCANCODE_RETURN, kEnter, 0, 0, 0, false},
    {SDL_SCANCODE_KP_ENTER, kEnter, 0, 0, 0, false},
    {SDL_SCANCODE_ESCAPE, kEsc, 0, 0, 0, false},
    {SDL_SCANCODE_BACKSPACE, kBackspace, 0, kCtrlBackspace, 0, false},
    {SDL_SCANCODE_TAB, kTab, 0, 0, 0, false},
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
                       static_cast<uint8_t>(kScanF1 + i), 0, 0, false};
  for (int i = 0; i < 26; ++i)
    table.rows[n++] = {static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), 0, 0,
                       static_cast<uint8_t>(i + 1), kLetterScan[i], false};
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

// The character each code of code page 437 shows (code 0 shows a blank).
constexpr uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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

uint32_t cp437_to_unicode(uint8_t code) { return kCp437[code]; }

uint8_t unicode_to_cp437(uint32_t unicode) {
  if (unicode == 0) return 0;
  if (unicode == 0x03BC) unicode = 0x00B5;  // Greek mu shares the micro sign's code
  if (unicode == 0x03B2) unicode = 0x00DF;  // beta shares the sharp s's code
  for (int code = 1; code < 256; ++code)
    if (kCp437[code] == unicode) return static_cast<uint8_t>(code);
  return 0;
}

}  // namespace dos
