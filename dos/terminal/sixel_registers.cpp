// The sixel colour registers an image uses, and which it must define: all
// of them where each image has its own, only those the terminal does not
// hold already where images share them. A whole frame defines some 50
// registers, a key's change a few: over a slow link these are a fifth of
// what typing sends, and once defined they need not be sent again.
#include <algorithm>
#include <charconv>

#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

// DECRQM's answers for xterm's mode 1070 (private registers for each image).
constexpr int kModeSet = 1, kModeReset = 2, kModeAlwaysReset = 4;

// A sixel colour component is in percent.
int percent(uint8_t dac_value) { return (dac_to_8bit(dac_value) * 100 + 127) / 255; }

void append_number(long value, std::string* out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, end);
}

}  // namespace

const char kSixelShareRegisters[] = "\x1b[?1070l";

RegisterSharing register_sharing(const TerminalReplies& replies, const Multiplexer& multiplexer) {
  if (multiplexer.kind != Multiplexer::kNone) return RegisterSharing::kPrivate;
  switch (replies.private_registers_mode) {
    case kModeSet: return RegisterSharing::kMadeShared;
    case kModeReset:
    case kModeAlwaysReset: return RegisterSharing::kShared;
    default: return RegisterSharing::kPrivate;
  }
}

void SixelRegisters::forget() {
  renumber_ = true;
  std::fill_n(register_of_, 256, -1);
  std::fill_n(colour_in_, 256, -1);
  std::fill_n(holds_, 256, kUnknown);
}

void SixelRegisters::assign(const long* choices, const DacEntry* dac, int* register_of,
                            std::string* out) {
  // Each image its own registers: as if nothing were held, all free.
  if (!shared_) forget();
  if (renumber_) {
    std::fill_n(register_of_, 256, -1);
    std::fill_n(colour_in_, 256, -1);
    renumber_ = false;
  }
  // The colours not yet bound, commonest first, take the lowest free numbers.
  uint8_t unbound[256];
  int count = 0;
  for (int c = 0; c < 256; ++c)
    if (choices[c] > 0 && register_of_[c] < 0) unbound[count++] = static_cast<uint8_t>(c);
  std::stable_sort(unbound, unbound + count,
                   [&](uint8_t a, uint8_t b) { return choices[a] > choices[b]; });
  int next_free = 0;
  for (int k = 0; k < count; ++k) {
    while (colour_in_[next_free] >= 0) ++next_free;  // at most 256 colours: one is free
    register_of_[unbound[k]] = static_cast<int16_t>(next_free);
    colour_in_[next_free] = unbound[k];
  }
  // Defined, in the order of their numbers, where the terminal holds
  // another colour.
  for (int r = 0; r < 256; ++r) {
    const int c = colour_in_[r];
    if (c < 0 || choices[c] == 0) continue;
    const int red = percent(dac[c].red), green = percent(dac[c].green), blue = percent(dac[c].blue);
    const uint32_t holds = static_cast<uint32_t>(red << 16 | green << 8 | blue);
    if (holds_[r] == holds) continue;
    holds_[r] = holds;
    *out += '#';
    append_number(r, out);
    *out += ";2;";
    append_number(red, out);
    *out += ';';
    append_number(green, out);
    *out += ';';
    append_number(blue, out);
  }
  for (int c = 0; c < 256; ++c) register_of[c] = choices[c] > 0 ? register_of_[c] : -1;
}

}  // namespace dos::terminal
