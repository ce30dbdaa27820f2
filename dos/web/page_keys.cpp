// KeyboardEvent.code to the keys' USB usages, for the keys the BIOS table knows.
#include <cstring>

#include "dos/web/canvas.h"

namespace dos {
namespace {

struct CodeRow {
  const char* code;
  int usage;
};

// Names are matched whole and case-sensitively; letters and function keys have no row because
// usage_for_code computes theirs.
constexpr CodeRow kCodeNames[] = {
    {"Enter", usb_key::kReturn},
    {"NumpadEnter", usb_key::kKeypadEnter},
    {"Escape", usb_key::kEscape},
    {"Backspace", usb_key::kBackspace},
    {"Tab", usb_key::kTab},
    {"ArrowUp", usb_key::kUp},
    {"ArrowDown", usb_key::kDown},
    {"ArrowLeft", usb_key::kLeft},
    {"ArrowRight", usb_key::kRight},
    {"Home", usb_key::kHome},
    {"End", usb_key::kEnd},
    {"PageUp", usb_key::kPageUp},
    {"PageDown", usb_key::kPageDown},
    {"Insert", usb_key::kInsert},
    {"Delete", usb_key::kDelete},
    {"Numpad8", usb_key::kKeypad8},
    {"Numpad2", usb_key::kKeypad2},
    {"Numpad4", usb_key::kKeypad4},
    {"Numpad6", usb_key::kKeypad6},
    {"Numpad7", usb_key::kKeypad7},
    {"Numpad1", usb_key::kKeypad1},
    {"Numpad9", usb_key::kKeypad9},
    {"Numpad3", usb_key::kKeypad3},
    {"Numpad0", usb_key::kKeypad0},
    {"NumpadDecimal", usb_key::kKeypadPeriod},
};

}  // namespace

// Tries the table first, then the two computed ranges. A result of 0 makes web_key return 0 before
// it pushes a key or wakes the program; "Space" and "Digit1" end that way.
int usage_for_code(const char* code) {
  if (code == nullptr) return 0;
  for (const CodeRow& row : kCodeNames)
    if (std::strcmp(row.code, code) == 0) return row.usage;
  // "KeyA".."KeyZ" and "F1".."F12" follow their usages in order.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
    return usb_key::kA + (code[3] - 'A');
  // Each test runs only if the one before it passed, so a short code is never read past its
  // terminating zero.
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    // "F5" gives 5 and "F12" gives 10 + 2 = 12; "F13" or "F1x" gives 0, which the range check
    // below turns away.
    const int n = code[2] == 0 ? code[1] - '0'
                  : (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && code[3] == 0)
                      ? 10 + code[2] - '0'
                      : 0;
    // Counts from F1, so "F12" is kF1 + 11; this relies on the twelve usages being consecutive.
    if (n >= 1 && n <= 12) return usb_key::kF1 + (n - 1);
  }
  return 0;
}

}  // namespace dos
