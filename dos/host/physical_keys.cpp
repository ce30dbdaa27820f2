// Physical keys to BIOS key codes (dos/bios_keys.h). Text input is typed in
// plain letters (dos/host/paste.h).
//
// Printable characters come from the host's text input, so the user's
// keyboard layout holds; everything else comes from the physical key through
// one table, as the PC's keyboard BIOS would translate it.
#include "dos/host/physical_keys.h"

#include <cstddef>
#include <iterator>

#include "dos/bios_keys.h"

namespace dos {
namespace {

// One physical key: its plain code or extended scan code, its code with Ctrl,
// its extended scan code with Alt. keypad: only with Num Lock off (with it on
// the key types a digit through text input).
struct KeyRow {
  int usage;
  uint8_t code;
  uint8_t scan;
  uint8_t ctrl_code;
  uint8_t alt_scan;
  bool keypad;
};

constexpr KeyRow kFixedRows[] = {
    {usb_key::kReturn, kCodeEnter, 0, 0, 0, false},
    {usb_key::kKeypadEnter, kCodeEnter, 0, 0, 0, false},
    {usb_key::kEscape, kCodeEsc, 0, 0, 0, false},
    {usb_key::kBackspace, kCodeBackspace, 0, kCodeCtrlBackspace, 0, false},
    {usb_key::kTab, kCodeTab, 0, 0, 0, false},
    {usb_key::kUp, 0, kScanUp, 0, 0, false},
    {usb_key::kDown, 0, kScanDown, 0, 0, false},
    {usb_key::kLeft, 0, kScanLeft, 0, 0, false},
    {usb_key::kRight, 0, kScanRight, 0, 0, false},
    {usb_key::kHome, 0, kScanHome, 0, 0, false},
    {usb_key::kEnd, 0, kScanEnd, 0, 0, false},
    {usb_key::kPageUp, 0, kScanPgUp, 0, 0, false},
    {usb_key::kPageDown, 0, kScanPgDn, 0, 0, false},
    {usb_key::kInsert, 0, kScanIns, 0, 0, false},
    {usb_key::kDelete, 0, kScanDel, 0, 0, false},
    {usb_key::kF11, 0, kScanF11, 0, 0, false},
    {usb_key::kF12, 0, kScanF12, 0, 0, false},
    {usb_key::kKeypad8, 0, kScanUp, 0, 0, true},
    {usb_key::kKeypad2, 0, kScanDown, 0, 0, true},
    {usb_key::kKeypad4, 0, kScanLeft, 0, 0, true},
    {usb_key::kKeypad6, 0, kScanRight, 0, 0, true},
    {usb_key::kKeypad7, 0, kScanHome, 0, 0, true},
    {usb_key::kKeypad1, 0, kScanEnd, 0, 0, true},
    {usb_key::kKeypad9, 0, kScanPgUp, 0, 0, true},
    {usb_key::kKeypad3, 0, kScanPgDn, 0, 0, true},
    {usb_key::kKeypad0, 0, kScanIns, 0, 0, true},
    {usb_key::kKeypadPeriod, 0, kScanDel, 0, 0, true},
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
    table.rows[n++] = {usb_key::kF1 + i, 0, function_key_scan(i + 1), 0, 0, false};
  for (int i = 0; i < 26; ++i)
    table.rows[n++] = {usb_key::kA + i, 0, 0, ctrl_letter_code(i), kLetterScan[i], false};
  table.count = n;
  return table;
}

// The one table from physical keys to BIOS codes.
constexpr KeyTable kKeyTable = BuildKeyTable();

const KeyRow* FindRow(int usage) {
  for (int i = 0; i < kKeyTable.count; ++i)
    if (kKeyTable.rows[i].usage == usage) return &kKeyTable.rows[i];
  return nullptr;
}

}  // namespace

BiosKey bios_key_for_physical_key(int usage, char layout_letter, KeyModifiers modifiers) {
  const KeyRow* row = FindRow(usage);
  if (row == nullptr) return {BiosKey::kNone, 0};
  if (row->keypad && modifiers.num_lock) return {BiosKey::kNone, 0};
  const bool ctrl = modifiers.ctrl;
  // Only the left Alt: the right one is AltGr on many layouts, which types.
  const bool alt = modifiers.left_alt;
  if (alt && !ctrl && row->alt_scan != 0) return {BiosKey::kExtended, row->alt_scan};
  if (ctrl && !alt && row->ctrl_code != 0) {
    if (layout_letter >= 'a' && layout_letter <= 'z')
      return {BiosKey::kOrdinary, static_cast<uint8_t>(layout_letter - 'a' + 1)};
    return {BiosKey::kOrdinary, row->ctrl_code};
  }
  if (row->code != 0) return {BiosKey::kOrdinary, row->code};
  if (row->scan != 0) return {BiosKey::kExtended, row->scan};
  return {BiosKey::kNone, 0};
}

}  // namespace dos
