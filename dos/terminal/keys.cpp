// Keys from the terminal, as libtermkey reads them, to the BIOS codes the
// window gives for the same keys.
#include <algorithm>

#include "dos/bios_keys.h"
#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

BiosKey Ordinary(uint8_t code) { return {BiosKey::kOrdinary, code}; }
BiosKey Extended(uint8_t scan) { return {BiosKey::kExtended, scan}; }

BiosKey ForCharacter(long c, int modifiers) {
  const bool ctrl = (modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  const bool alt = (modifiers & TERMKEY_KEYMOD_ALT) != 0;
  const long lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  const bool letter = lower >= 'a' && lower <= 'z';
  if (ctrl && !alt)
    return letter ? Ordinary(ctrl_letter_code(static_cast<int>(lower - 'a'))) : BiosKey{};
  if (alt && !ctrl && letter) return Extended(kLetterScan[lower - 'a']);
  if (ctrl) return {};
  // A character beyond ASCII is typed as text (typed_as_text), in plain letters.
  if (c >= 32 && c <= 126) return Ordinary(static_cast<uint8_t>(c));
  return {};
}

BiosKey ForSymbol(TermKeySym sym, int modifiers) {
  const bool ctrl = (modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  switch (sym) {
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return Ordinary(kCodeEnter);
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return Ordinary(ctrl ? kCodeCtrlBackspace : kCodeBackspace);
    case TERMKEY_SYM_TAB: return Ordinary(kCodeTab);
    case TERMKEY_SYM_ESCAPE: return Ordinary(kCodeEsc);
    case TERMKEY_SYM_SPACE: return Ordinary(' ');
    case TERMKEY_SYM_UP: return Extended(kScanUp);
    case TERMKEY_SYM_DOWN: return Extended(kScanDown);
    case TERMKEY_SYM_LEFT: return Extended(kScanLeft);
    case TERMKEY_SYM_RIGHT: return Extended(kScanRight);
    // Some terminals send Home and End as the VT220's Find and Select.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND: return Extended(kScanHome);
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT: return Extended(kScanEnd);
    case TERMKEY_SYM_PAGEUP: return Extended(kScanPgUp);
    case TERMKEY_SYM_PAGEDOWN: return Extended(kScanPgDn);
    case TERMKEY_SYM_INSERT: return Extended(kScanIns);
    case TERMKEY_SYM_DELETE: return Extended(kScanDel);
    default: return {};
  }
}

}  // namespace

// Only the member of the code that the type names was written by libtermkey
// (the caller clears the rest); a character beyond Unicode is none.
bool typed_as_text(const TermKeyKey& key) {
  return key.type == TERMKEY_TYPE_UNICODE && key.code.codepoint >= 128 &&
         key.code.codepoint <= 0x10FFFF &&
         (key.modifiers & (TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_ALT)) == 0;
}

BiosKey bios_key_for(const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      if (key.code.codepoint < 0 || key.code.codepoint > 0x10FFFF) return {};
      return ForCharacter(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_KEYSYM: return ForSymbol(key.code.sym, key.modifiers);
    case TERMKEY_TYPE_FUNCTION: {
      const int n = key.code.number;
      return n >= 1 && n <= 12 ? Extended(function_key_scan(n)) : BiosKey{};
    }
    default: return {};
  }
}

std::string MouseReports::take(const std::string& bytes, std::vector<MouseReport>* reports) {
  const std::string input = kept_ + bytes;
  kept_.clear();
  std::string rest;
  static const std::string kIntro = "\x1b[<";
  size_t i = 0;
  while (i < input.size()) {
    if (input[i] != '\x1b') {
      rest += input[i++];
      continue;
    }
    // As much of the introducer as there is.
    const size_t have = std::min(kIntro.size(), input.size() - i);
    if (input.compare(i, have, kIntro, 0, have) != 0) {
      rest += input[i++];
      continue;
    }
    size_t j = i + have;
    int numbers[3] = {0, 0, 0};
    int n = 0;
    bool digits = false;
    while (j < input.size() && n < 3) {
      const char c = input[j];
      if (c >= '0' && c <= '9' && numbers[n] < 100000) {
        numbers[n] = numbers[n] * 10 + (c - '0');
        digits = true;
      } else if (c == ';' && digits && n < 2) {
        ++n;
        digits = false;
      } else {
        break;
      }
      ++j;
    }
    if (j >= input.size()) {  // not all here yet
      kept_ = input.substr(i);
      break;
    }
    const char final = input[j];
    if (have < kIntro.size() || n != 2 || !digits || (final != 'M' && final != 'm')) {
      rest += input[i++];  // something else: libtermkey's to read
      continue;
    }
    const int code = numbers[0];
    reports->push_back(
        {code & 3, final == 'm', (code & 32) != 0, (code & 64) != 0, numbers[1], numbers[2]});
    i = j + 1;
  }
  return rest;
}

// The swap empties kept_, so the next take does not read the same bytes again.
std::string MouseReports::flush() {
  std::string kept;
  kept.swap(kept_);
  return kept;
}

}  // namespace dos::terminal
