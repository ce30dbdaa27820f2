// The text console as text, with its rules as parameters. One writer for the
// dumps (text.txt), the headless ending, the window's ending and the terminal.
//
// A cell is blank when its character comes out as a blank (and, with ANSI
// colours, its background is black, so that it shows nothing). Blanks at the
// end of a row are left out; each row ends with LF.
#pragma once
#include <string>

#include "dos/console.h"

namespace dos {

enum class TextCharacters {
  kBytes,  // the cell's byte as it is (the dumps)
  kAscii,  // 32..126 as they are, any other code a blank
  kUtf8,   // as people read them (dos/screen/readable_text.h)
};

struct ConsoleTextRules {
  TextCharacters characters = TextCharacters::kUtf8;
  // SGR 16-colour sequences, reset at each row's end; the PC's black
  // background as the terminal's own, and its light grey text on black as
  // the terminal's own text colour.
  bool ansi = false;
  bool keep_blank_rows = false;  // all 25 rows; else blank rows at the end are left out
};

// The rows of the 80 x 25 cells (row 1 first).
std::string console_text(const Cell* cells, const ConsoleTextRules& rules);

}  // namespace dos
