// The ending of a run and exit_program.
#include "dos/run_ending.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/dumps.h"
#include "dos/front_end.h"
#include "dos/run.h"
#include "dos/trace.h"
#include "dos/vga.h"

namespace dos {
namespace {

// How the process finally ends; null for std::exit.
ExitHook g_exit_hook = nullptr;
// The dump directory of the run in progress ("" none).
std::string g_dump_dir;
// True while the ending runs, so that an exit from inside it goes straight out.
bool g_ending = false;

}  // namespace

void set_run_dump_dir(const std::string& dir) {
  g_dump_dir = dir;
  g_ending = false;
}

void end_run(int status) {
  g_ending = true;
  front_end().finish(status);
  if (!g_dump_dir.empty() && !write_dumps(g_dump_dir))
    std::fprintf(stderr, "zentar: cannot write the dumps in %s: %s\n", g_dump_dir.c_str(),
                 std::strerror(errno));
  trace_event("exit", status);
  trace_close();
  std::fflush(stdout);
  set_front_end(nullptr);
  set_record_dir("");
  g_dump_dir.clear();
  g_ending = false;
}

void exit_program(int status) {
  if (!g_ending) end_run(status);
  std::fflush(stdout);
  if (g_exit_hook != nullptr) g_exit_hook(status);
  std::exit(status);
}

void set_exit_hook(ExitHook hook) { g_exit_hook = hook; }

}  // namespace dos
