// Typed and pasted text: the host's text (UTF-8) typed into the keyboard
// queue in plain letters (dos/host/plain_letters.h), as if the user typed
// it, so that the program takes what fits where the cursor is. Every front
// end goes through here: the window's and the page's text input, the
// terminal's characters beyond ASCII, the page's soft keyboard, and every
// paste (the window's Shift+Insert and Ctrl+V, a browser's or a terminal's).
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// Typed text (a key's character, an input method's or a soft keyboard's
// word): its plain letters typed in order; the characters with no plain
// form are said once on the transcript ("left out: X"). Returns the number
// of keys typed (a full queue drops the rest).
size_t type_input_text(const std::string& utf8);

// Pasted text, typed as typed text is. When the program edits a field
// that has no room for all of it, the transcript says so and how much did
// not fit. Returns the number of keys typed.
size_t type_text(const std::string& utf8);

// How many of the last paste's characters did not fit the field (0 when
// everything fitted or no field was edited), for the page's status line.
size_t last_paste_cut();

}  // namespace dos
