// The command line and the run: parses the options, sets up the machine and
// the front end, runs the program and ends with its exit status.
//
//   zentar [--headless] [--keys SCRIPT] [--keys-file FILE] [--machine NAME]
//          [--heap KB] [--refresh HZ] [--dump DIR] [--record DIR] [--trace FILE]
//          [--data-dir DIR] [--scale N] [--fullscreen] [--help] [--version]
//   and for tests and the window: [--fail-alloc N] [--font PSF] [--integer-scaling]
//
// Exit status: 0 a normal end; 1 a fatal error or a refused machine; 2 a bad
// command line or no display; 3 the headless key script ran out while the
// program waited for a key.
//
// run() lives with the front ends (library zentar_window), since it chooses
// one; exit_program and set_exit_hook are the machine's (zentar_dos).
#pragma once
#include <string>

namespace dos {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScriptEnded = 3;
inline constexpr int kExitInterrupted = 130;

struct Options {
  bool headless = false;
  std::string keys;            // --keys, then --keys-file appended
  std::string machine = "auto";
  unsigned long heap_kb = 560;
  unsigned long fail_allocation = 0;  // --fail-alloc N (tests): the N-th farmalloc fails
  double refresh_hz = 70;      // 0: unpaced
  std::string dump_dir, record_dir, trace_file, data_dir;
  int scale = 0;               // 0: the default size
  bool fullscreen = false;
  bool integer_scaling = false;
  std::string font_path;       // --font PSF: console font of the window
};

// What the command line asks for. kError leaves one line naming the fault in
// *error (without the "zentar: " prefix). The key script, with --keys-file
// appended to --keys, is read and checked here, so either front end may parse
// options.keys again without failing.
enum class CommandLine { kRun, kHelp, kVersion, kError };
CommandLine parse_command_line(int argc, char** argv, Options* options, std::string* error);
// The --help text: every option with a short line.
const char* usage_text();

// Parses argv, resets the machine to its power-on state with the run's
// settings, runs program() on the chosen front end and returns the exit
// status (also when the program ends through exit_program).
int run(int argc, char** argv, void (*program)());

// Ends the run with this status (also outside a run, as in unit tests of the
// library): the front end's finish, the dumps, the trace's
// "exit STATUS" line, then the process exits. Called by fatal errors, refusals,
// the headless front end when the script runs out, and the window on close.
[[noreturn]] void exit_program(int status);

// Tests may replace how the process finally ends (the default is std::exit);
// the hook must not return.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

}  // namespace dos
