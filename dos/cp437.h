// Code page 437: the character each of the 256 codes shows on the PC's
// screen, and back. Used by the console-to-text writer, the window's font and
// text input, and any front end that shows or types text.
#pragma once
#include <cstdint>
#include <string>

namespace dos {

// The Unicode character code shows (code 0 shows a blank: 0).
uint32_t cp437_to_unicode(uint8_t code);
// The code that shows this character; 0 when the code page has none.
uint8_t unicode_to_cp437(uint32_t unicode);
// Appends the UTF-8 form of a character (up to U+FFFF) to out.
void append_utf8(uint32_t character, std::string* out);

}  // namespace dos
