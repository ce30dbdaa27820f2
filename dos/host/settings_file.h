// The settings file: the command line's options without their dashes, one a
// line ("scale 3", "fullscreen", "vsync off"), applied through the same
// option table before the command line, which therefore wins; "scale=3" and
// "scale = 3" are "scale 3". Blank lines and lines starting with # are skipped.
//
//   $XDG_CONFIG_HOME/NAME/NAME.conf, or ~/.config/NAME/NAME.conf
#pragma once
#include <string>

#include "dos/host/options.h"

namespace dos {

// A settings file larger than this is refused (a few lines are expected).
inline constexpr size_t kMaxSettingsFileBytes = 64 * 1024;

// Where the program's settings file is; "" when neither XDG_CONFIG_HOME (an
// absolute path) nor HOME says.
std::string settings_file_path(const std::string& program_name);

// Applies every line of the file at path through table; a file that does
// not exist is no error. False with "PATH:LINE: reason" (or "PATH: reason")
// in *error at the first bad line; the lines before it stay applied.
bool apply_settings_file(const std::string& path, const OptionTable& table, std::string* error);

}  // namespace dos
