// The transcript on standard output.
#include "dos/host/screen_reader.h"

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

const TranscriptSink kStdout{&Line, &Echo, &Note};

}  // namespace

void start_screen_reader_output() { set_transcript_sink(&kStdout); }

void stop_screen_reader_output() { set_transcript_sink(nullptr); }

}  // namespace dos
