// The one rule by which the screen's characters become text people read:
// the console as text (console_text.h), the screen reader's transcript, the
// page's live region and its mirror of the screen. Each code reads as the
// character code page 437 shows for it (the console font's glyphs: 1 is a
// smiling face, 127 a house), as UTF-8; the codes that show nothing (0, the
// blank and 255) read as a blank. No code reads as a control character, so
// the text cannot move a reader's or a terminal's cursor.
#pragma once
#include <cstdint>
#include <string>

namespace dos {

// Whether the code shows nothing on the screen.
bool reads_as_blank(uint8_t code);
// The character the code reads as (a blank for those that show nothing).
uint32_t readable_character(uint8_t code);
// Appends what the code reads as.
void append_readable(uint8_t code, std::string* out);
// The screen's codes as text, each as append_readable has it.
std::string readable_text(const std::string& codes);

}  // namespace dos
