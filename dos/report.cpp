// One-line reports on standard error.
#include "dos/report.h"

#include <cstdio>

namespace dos {
namespace {

// The name every line starts with.
std::string& ProgramName() {
  static std::string name = "zentar";
  return name;
}
// An output that was asked for could not be written during this run.
bool g_output_failed = false;

}  // namespace

void set_program_name(const std::string& name) { ProgramName() = name; }
const std::string& program_name() { return ProgramName(); }

void report(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), line.c_str());
  std::fflush(stderr);
}

void report_output_failure(const std::string& line) {
  report(line);
  g_output_failed = true;
}

bool output_failed() { return g_output_failed; }
void clear_output_failure() { g_output_failed = false; }

}  // namespace dos
