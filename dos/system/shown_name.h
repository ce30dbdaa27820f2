// Names and other outside text made safe to show in a message: a file name
// or a settings line may hold control characters (an escape sequence would
// colour or move the terminal, a line feed would split the message) or bytes
// that are no text at all. Shown as ls --escape shows them: \n \t \r \a \b
// \f \v, any other control character, a C1 control or a byte that is not
// part of UTF-8 text as a backslash and three octal digits ("\033", "\000").
// Everything else, UTF-8 letters too, is shown as it is, a backslash too (it
// separates the folders of a Windows path, which is shown as it was typed).
#pragma once
#include <string>

namespace dos {

std::string shown_name(const std::string& text);

}  // namespace dos
