// The terminal's own settings and option row (--terminal-graphics). Free of
// the terminal's libraries and linked into every program, also where the
// terminal itself is a module opened later or not built at all: the row is
// known before the module opens, and a settings file's terminal line stays
// valid in a build without the terminal.
#pragma once
#include <string>

#include "dos/host/options.h"
#include "dos/host/settings.h"

namespace dos {

struct TerminalSettings {
  std::string graphics;        // --terminal-graphics: sixel, kitty, symbols; "": ask the terminal
  bool screen_reader = false;  // --screen-reader: no picture, the transcript only
};

// The terminal's settings for this run: its part as its row left it, with
// the host's --screen-reader.
TerminalSettings terminal_settings(const RunSettings& settings);

// The terminal's row, registered with the host (front_end_registry.h) by its source.
void add_terminal_options(OptionTable* table, RunSettings* settings);

}  // namespace dos
