// Pasting: text from the host's clipboard typed into the keyboard queue, as
// if the user typed it, so that the program takes what fits where the
// cursor is. Every front end that offers pasting (the window's Shift+Insert
// and Ctrl+V, a browser's or a terminal's paste) goes through here.
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// Types the printable ASCII characters (32..126) of utf8 in order, a tab
// as a space (a table's cells copied are words apart, not joined); line
// ends, other control characters and everything beyond ASCII are left out. Returns the number of keys typed (a full queue drops the rest).
size_t type_text(const std::string& utf8);

}  // namespace dos
