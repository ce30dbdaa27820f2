// The transcript on standard output.
#include "dos/host/screen_reader.h"

#include <string>

#include "dos/cp437.h"
#include "dos/system/report.h"
#include "dos/transcript.h"

namespace dos {
namespace {

// The screen's characters (code page 437) as UTF-8; control characters,
// which would move the reader's cursor, as blanks, but for the erase.
std::string Utf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\b' || c == '\n')
      out += static_cast<char>(c);
    else if (c < ' ' || c == 0x7F)
      out += ' ';
    else if (c < 0x80)
      out += static_cast<char>(c);
    else
      append_utf8(cp437_to_unicode(c), &out);
  }
  return out;
}

void Line(const std::string& text) { write_standard_output(Utf8(text) + "\n"); }

void Echo(const std::string& characters) { write_standard_output(Utf8(characters)); }

const TranscriptSink kStdout{&Line, &Echo};

}  // namespace

void start_screen_reader_output() { set_transcript_sink(&kStdout); }

void stop_screen_reader_output() { set_transcript_sink(nullptr); }

}  // namespace dos
