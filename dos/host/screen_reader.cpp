// The transcript on standard output.
#include "dos/host/screen_reader.h"

#include <sys/stat.h>

#include <string>

#include "dos/screen/readable_text.h"
#include "dos/system/report.h"
#include "dos/transcript.h"

namespace dos {
namespace {

void Line(const std::string& text) { write_standard_output(readable_text(text) + "\n"); }

// Typed characters as they read; the erase ("\b \b") and the echo's end
// (a line feed) are the echo's own and move the reader's cursor as meant.
void Echo(const std::string& characters) {
  std::string out;
  for (const char c : characters) {
    if (c == '\b' || c == '\n')
      out += c;
    else
      append_readable(static_cast<uint8_t>(c), &out);
  }
  write_standard_output(out);
}

void Note(const std::string& utf8) { write_standard_output(utf8 + "\n"); }

TranscriptSink g_stdout{&Line, &Echo, &Note};

// Whether standard output and standard error are one open file: a terminal,
// or both sent to one file or pipe (2>&1). A system that gives no file
// numbers (0) cannot tell.
bool OutputIsStandardError() {
  struct stat out {
  }, error{};
  return fstat(1, &out) == 0 && fstat(2, &error) == 0 && out.st_ino != 0 &&
         out.st_dev == error.st_dev && out.st_ino == error.st_ino;
}

}  // namespace

void start_screen_reader_output() {
  g_stdout.shares_standard_error = OutputIsStandardError();
  set_transcript_sink(&g_stdout);
}

void stop_screen_reader_output() { set_transcript_sink(nullptr); }

}  // namespace dos
