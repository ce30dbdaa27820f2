// The terminal's option row and its part of the run's settings. Linked into
// the programs (never into the terminal's module), so that the row is there
// before the module opens.
#include <string>

#include "dos/host/front_end_registry.h"
#include "dos/front_end_settings/terminal_settings.h"

namespace dos {
namespace {

// The name the terminal's part is kept under, and the row that chooses it.
constexpr const char kTerminal[] = "terminal";

const FrontEndOptionsRegistration kRows(&add_terminal_options, kTerminal);

}  // namespace

TerminalSettings terminal_settings(const RunSettings& settings) {
  TerminalSettings terminal = settings.front_end_settings.get<TerminalSettings>(kTerminal);
  terminal.screen_reader = settings.screen_reader;
  return terminal;
}

void add_terminal_options(OptionTable* table, RunSettings* s) {
  Option graphics{"terminal-graphics", "KIND",
                  "sixel, kitty or symbols (default: ask the terminal)",
                  [s](const std::string& value, std::string* error) {
                    if (value != "sixel" && value != "kitty" && value != "symbols") {
                      *error = "unknown terminal graphics '" + value + "' (sixel, kitty, symbols)";
                      return false;
                    }
                    s->front_end_settings.part<TerminalSettings>(kTerminal).graphics = value;
                    return true;
                  },
                  kTerminal};
#ifdef ZENTAR_WITHOUT_TERMINAL
  graphics.hidden = true;  // a system without terminals: taken, but not offered
#endif
  table->add(graphics);
}

}  // namespace dos
