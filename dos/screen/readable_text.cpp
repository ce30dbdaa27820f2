// The screen's characters as text people read.
#include "dos/screen/readable_text.h"

#include "dos/cp437.h"

namespace dos {

bool reads_as_blank(uint8_t code) { return code == 0 || code == ' ' || code == 0xFF; }

uint32_t readable_character(uint8_t code) {
  // Tested before the table lookup, so 0 and 255 give a plain space whatever the table holds.
  return reads_as_blank(code) ? ' ' : cp437_to_unicode(code);
}

void append_readable(uint8_t code, std::string* out) {
  if (reads_as_blank(code))
    *out += ' ';
  else
    append_utf8(cp437_to_unicode(code), out);
}

std::string readable_text(const std::string& codes) {
  std::string out;
  // A lower bound: each code adds at least one byte, but 0xC4 (U+2500) takes three in UTF-8.
  out.reserve(codes.size());
  for (const char c : codes) append_readable(static_cast<uint8_t>(c), &out);
  return out;
}

}  // namespace dos
