// The exit API: how any code (the library, a front end, the host) ends the
// run. Small on purpose: the library and every front end include it, and it
// knows nothing of the command line.
//
// Exit status: 0 a normal end; 1 a fatal error or a refused machine; 2 a bad
// command line, an unusable input file, an output that cannot be opened at
// the start or no display; 3 the headless key
// script ran out while the program waited for a key; 4 the run ended well but
// an output that was asked for (dumps, recorded frames, trace) could not be
// written; 130 interrupted (SIGINT).
#pragma once
#include <functional>

namespace dos {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScriptEnded = 3;
inline constexpr int kExitOutputFailed = 4;
inline constexpr int kExitInterrupted = 130;

// Ends the run with this status (also outside a run, as in unit tests of the
// library): the run's ending (the front end's finish, then whatever the host
// adds: dumps, the trace's "exit STATUS" line), then the process exits. An
// exit from inside the ending goes straight out. Called by fatal errors,
// refusals, the headless front end when the script runs out, and the window
// on close.
[[noreturn]] void exit_program(int status);

// Tests may replace how the process finally ends (the default is std::exit);
// the hook is given the final status and must not return.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

// The host's ending of a run: given the program's status, it finishes the
// run and returns the status the process ends with (kExitOutputFailed in
// place of 0 when an output failed). It carries what it needs (the run's
// outputs) with it. Null restores the machine's own ending: the front
// end's finish only.
using RunEnding = std::function<int(int status)>;
void set_run_ending(RunEnding ending);
// Runs the ending once (the host calls it for a normal end; the ending is
// taken out first, so that the machine's own is left); what the process
// should end with.
int end_run(int status);

}  // namespace dos
