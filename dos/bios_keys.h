// The BIOS key codes, in one table: the key script, every front end and the
// library's key constants take them from here. An ordinary key is its
// character code (1..255); an extended key is 0 followed by its scan code.
#pragma once
#include <cstdint>

namespace dos {

// Character codes of the keys that are not printable characters.
inline constexpr uint8_t kCodeBackspace = 8;
inline constexpr uint8_t kCodeTab = 9;
inline constexpr uint8_t kCodeEnter = 13;
inline constexpr uint8_t kCodeEsc = 27;
inline constexpr uint8_t kCodeCtrlBackspace = 127;
// Ctrl+A .. Ctrl+Z are 1 .. 26.
inline constexpr uint8_t ctrl_letter_code(int letter_index) {
  return static_cast<uint8_t>(letter_index + 1);
}

// Scan codes of the extended keys.
inline constexpr uint8_t kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82;
inline constexpr uint8_t kScanDel = 83;
inline constexpr uint8_t kScanF11 = 133;
inline constexpr uint8_t kScanF12 = 134;

// Scan code of function key n (1..12).
inline constexpr uint8_t function_key_scan(int n) {
  return n <= 10 ? static_cast<uint8_t>(kScanF1 + n - 1) : n == 11 ? kScanF11 : kScanF12;
}

// A BIOS key as a front end hands it on: nothing, an ordinary code
// (1..255), or 0 then a scan code. Every front end's key tables give this
// one type, and push_bios_key (dos/keyboard.h) queues it.
struct BiosKey {
  enum Kind { kNone, kOrdinary, kExtended };
  Kind kind = kNone;
  uint8_t code = 0;  // the character code, or the scan code of an extended key
  bool operator==(const BiosKey&) const = default;
};

// Scan codes of the letters A..Z (Alt+letter gives 0, then this).
inline constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The keys that have a name in the key script ({Enter}, {Up} ...), with the
// code they give. F1..F10, Ctrl+letter and Alt+letter are formed from the
// values above.
struct NamedKey {
  const char* name;
  bool extended;  // 0, then code as scan code
  uint8_t code;
};
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", false, kCodeEnter},
    {"Esc", false, kCodeEsc},
    {"Bksp", false, kCodeBackspace},
    {"Tab", false, kCodeTab},
    {"Ctrl+Bksp", false, kCodeCtrlBackspace},
    {"Up", true, kScanUp},
    {"Down", true, kScanDown},
    {"Left", true, kScanLeft},
    {"Right", true, kScanRight},
    {"Home", true, kScanHome},
    {"End", true, kScanEnd},
    {"PgUp", true, kScanPgUp},
    {"PgDn", true, kScanPgDn},
    {"Ins", true, kScanIns},
    {"Del", true, kScanDel},
    {"F11", true, kScanF11},
    {"F12", true, kScanF12},
};

}  // namespace dos
