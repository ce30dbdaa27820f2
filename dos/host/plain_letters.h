// Plain letters: the host's text (UTF-8) as the characters the PC's form
// takes, printable ASCII (32..126). One table, used by every way text comes
// in: the window's and the page's text input (and a phone's soft keyboard,
// an IME), the terminal's characters, and every paste. A letter with a mark
// is its plain letter (é e, ü u, ø o), one with no single plain letter its
// usual spelling (ß ss, æ ae, þ th); typographic quotes, dashes, the
// ellipsis and the wide and non-breaking spaces are their ASCII forms, the
// full-width forms of an East Asian IME their ASCII characters; marks typed
// apart from their letter (decomposed text) and invisible characters (soft
// hyphen, zero-width spaces, the byte-order mark) go silently. What has no
// plain form (☺, €, a Greek or Cyrillic letter) is left out, and said.
//
// Pure: no state, no PC; the fuzz target and the tests read it directly.
#pragma once
#include <cstdint>
#include <string>

namespace dos {

// The plain form of one character: its ASCII text ("" for an invisible
// character or a mark that goes silently), or null when it has none. A
// printable ASCII character is itself; a tab is a blank (a table's cells
// copied stay words apart); line ends and other control characters are "".
const char* plain_form(uint32_t character);

struct PlainText {
  std::string ascii;     // what the PC is given: printable ASCII only
  std::string left_out;  // the characters with no plain form, in UTF-8, each once
};

// The text in plain letters. Invalid UTF-8 (a cut-off or overlong sequence,
// a surrogate) is left out byte by byte without being named.
PlainText plain_text(const std::string& utf8);

}  // namespace dos
