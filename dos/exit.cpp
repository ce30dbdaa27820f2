// The exit API: the run's one ending, then the process ends.
#include "dos/exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "dos/front_end.h"
#include "dos/platform/platform.h"

namespace dos {
namespace {

// How the process finally ends; null for std::exit.
ExitHook g_exit_hook = nullptr;
// The host's ending; null for the machine's own (the front end's finish).
RunEnding g_run_ending = nullptr;
// True while the ending runs, so that an exit from inside it goes straight out.
bool g_ending = false;

}  // namespace

int end_run(int status) {
  g_ending = true;
  int final_status = status;
  if (g_run_ending != nullptr) {
    const RunEnding ending = std::move(g_run_ending);
    g_run_ending = nullptr;
    final_status = ending(status);
  } else {
    front_end().finish(status);
  }
  std::fflush(stdout);
  g_ending = false;
  return final_status;
}

void exit_program(int status) {
  if (!g_ending) status = end_run(status);
  std::fflush(stdout);
  if (g_exit_hook != nullptr) g_exit_hook(status);
  platform::before_process_end(status);
  std::exit(status);
}

void set_exit_hook(ExitHook hook) { g_exit_hook = hook; }
void set_run_ending(RunEnding ending) { g_run_ending = std::move(ending); }

}  // namespace dos
