// Outside text escaped for messages.
#include "dos/system/shown_name.h"

#include <cstdint>

namespace dos {
namespace {

void AddOctal(std::string* out, uint8_t byte) {
  *out += '\\';
  *out += static_cast<char>('0' + (byte >> 6));
  *out += static_cast<char>('0' + ((byte >> 3) & 7));
  *out += static_cast<char>('0' + (byte & 7));
}

// The escape letter of a control character that has one, or 0.
char EscapeLetter(uint8_t byte) {
  switch (byte) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\v': return 'v';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

// The length of the well-formed UTF-8 sequence of a character beyond ASCII
// at text[i] (overlong forms, surrogates and C1 controls excluded), or 0.
size_t Utf8Length(const std::string& text, size_t i) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = at(i);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, code = lead & 0x07;
  else
    return 0;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (at(i + k) & 0x3F);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code <= 0x9F) return 0;  // a C1 control: terminals obey some of them
  return length;
}

}  // namespace

std::string shown_name(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += text[i++];
    } else if (const char letter = EscapeLetter(byte); letter != 0) {
      out += '\\';
      out += letter;
      ++i;
    } else if (const size_t length = byte >= 0x80 ? Utf8Length(text, i) : 0; length > 0) {
      out.append(text, i, length);
      i += length;
    } else {
      AddOctal(&out, byte);
      ++i;
    }
  }
  return out;
}

}  // namespace dos
