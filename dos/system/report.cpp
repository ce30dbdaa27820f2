// One-line reports on standard error.
#include "dos/system/report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/system/shown_name.h"
#include "dos/transcript.h"

namespace dos {
namespace {

// The name every line starts with.
std::string& ProgramName() {
  static std::string name = "zentar";
  return name;
}
// An output that was asked for could not be written during this run.
bool g_output_failed = false;
// The reason the first failed write on standard output gave (0: none).
int g_stdout_error = 0;
// Standard output was closed when the process started: nothing reaches it.
bool g_stdout_closed = false;

}  // namespace

void set_program_name(const std::string& name) { ProgramName() = name; }
const std::string& program_name() { return ProgramName(); }

void report(const std::string& line) {
  // A screen reader's line of typed characters (on standard output) is
  // ended first: the report is a line of its own in the terminal.
  transcript_end_echo();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), line.c_str());
  std::fflush(stderr);
}

void report_and_say(const std::string& line) {
  if (!transcript_shares_standard_error()) report(line);
  transcript_line(line);
}

void write_standard_output(const std::string& text) {
  errno = 0;
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (!written && g_stdout_error == 0) g_stdout_error = errno != 0 ? errno : EIO;
}

void standard_output_was_closed() { g_stdout_closed = true; }

std::string flush_standard_output() {
  if (g_stdout_closed) {
    std::fflush(stdout);
    return std::string("cannot write the standard output: ") + std::strerror(EBADF);
  }
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = g_stdout_error != 0 ? g_stdout_error : errno != 0 ? errno : EIO;
  if (flushed && std::ferror(stdout) == 0) return "";
  std::clearerr(stdout);
  g_stdout_error = 0;
  return std::string("cannot write the standard output: ") + std::strerror(error);
}

// The line names an output the user gave (a folder, a file): shown escaped.
void report_output_failure(const std::string& line) {
  report(shown_name(line));
  g_output_failed = true;
}

bool output_failed() { return g_output_failed; }
void clear_output_failure() { g_output_failed = false; }

}  // namespace dos
