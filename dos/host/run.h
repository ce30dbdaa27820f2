// The host: the command line, the choice of front end, dumps, frame
// recording, the trace and the run's ending. A program is run through it:
//
//   int main(int argc, char** argv) {
//     dos::Program program;
//     program.name = "zentar";
//     program.main = &ZentarMain;
//     return dos::run(argc, argv, program);
//   }
//
// Exit statuses: dos/exit.h.
#pragma once
#include <functional>
#include <string>

#include "dos/exit.h"
#include "dos/host/options.h"
#include "dos/host/settings.h"

namespace dos {

struct Program {
  std::string name = "zentar";  // --help, --version and the "NAME: " of messages
  std::string version;          // --version; "" the project's version
  std::string summary;          // the line under "Usage:" in --help
  std::string epilogue;         // the text after the option rows ("" the key script's and
                                // the exit statuses' text of the host)
  // The program's own rows and positional arguments, added after the host's;
  // their apply functions fill the program's own settings (or the run's:
  // settings is the one the host's rows fill, e.g. a row that chooses a
  // front end by its name).
  std::function<void(OptionTable& table, RunSettings& settings)> add_options;
  // Called once the command line is sound and before the machine is set up
  // or any output opened: return true with *status to end without running
  // the machine (zentar --check FILE...).
  std::function<bool(const RunSettings& settings, int* status)> before_machine;
  // Runs on the machine.
  void (*main)() = nullptr;
};

// The host's rows (--headless, --window, --keys, ... --fail-alloc), filling settings.
void add_host_options(OptionTable* table, RunSettings* settings);
// The host's --help text after the rows: the key script and the exit statuses.
const char* host_help_epilogue();

// Parses argv, resets the machine to its power-on state with the run's
// settings, runs program.main on the chosen front end and returns the exit
// status (also when the program ends through exit_program, unless an exit
// hook takes over).
int run(int argc, char** argv, const Program& program);
// The same for a program with no rows of its own (zentar).
int run(int argc, char** argv, void (*main)());

// For tests of the command line: parses argv with the host's rows into
// *settings and reads and parses the key script into *script.
CommandLine parse_command_line(int argc, char** argv, RunSettings* settings, KeyScript* script,
                               std::string* error);

}  // namespace dos
