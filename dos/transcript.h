// The transcript: what the screen says, as plain lines for a screen reader
// (--screen-reader, the page's live region). Each thing is said once: the
// console's lines as the cursor leaves them, the graphics screen's words
// where the program shows them (a field entered, a boxed message), the
// characters typed into a field echoed as they are typed.
//
// Nothing is kept or written until a front end or the host sets a sink.
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// Where the transcript goes. line: one whole line, without its line end.
// echo: characters typed into a field ("\b \b" erases one), on a line of
// their own that the next line ends. note: a line of the host's own in
// UTF-8 (a character the PC could not be given, named as it is); null says
// it through line, with what is beyond ASCII as '?'.
struct TranscriptSink {
  void (*line)(const std::string& text);
  void (*echo)(const std::string& characters);
  void (*note)(const std::string& utf8) = nullptr;
  // The sink writes where standard error goes (a terminal that a screen
  // reader reads, 2>&1): a line for both is written once.
  bool shares_standard_error = false;
};
// Sets the sink (not owned); null stops the transcript.
void set_transcript_sink(const TranscriptSink* sink);
bool transcript_on();
// Whether the sink writes where standard error goes.
bool transcript_shares_standard_error();

// Ends the line of echoed characters when one is open, so that nothing else
// is written on it: before a report on standard error, and when the sink is
// set again or stopped (a run that ends while a field is typed into).
void transcript_end_echo();

// Says one line (trailing blanks dropped; an empty line is not said).
void transcript_line(const std::string& text);
// A line of the host's own, in UTF-8 ("left out: X").
void transcript_note(const std::string& utf8);

// A character typed into a field, and the erase of one.
void transcript_typed(char c);
void transcript_erased();

// Says the last line again, then echoes what was typed since it (erasures
// done): a run stopped and continued in a shell tells its listener where it
// is, as a drawn screen is drawn anew. A field being typed into is said
// with the value it holds now ("value Zir", not "empty").
void transcript_say_again();

// The console: text was written on the cursor's row; the cursor leaves its
// row (line feed, gotoxy, clear). The row is said once when it is left, or
// when the program waits for a key or changes mode with it unsaid.
void transcript_console_written();
void transcript_console_leaving_row();

// Says the words that the graphics screen shows now, in reading order,
// one line each.
void transcript_screen_words();

// Says the words that the graphics screen shows now and did not show at the
// last call (a screen redrawn whole says only what changed on it).
void transcript_new_words();

// The form's place of the field edited next, "field N of COUNT", and its
// help: told by the program before the line editor starts, said with the
// field.
void transcript_field_place(int number, int count, const char* help);
// The line editor starts on a field: its label (the word left of it on its
// row), its place, its length and its value.
void transcript_field_entered(int x, int y, int length, const char* value);

// A character typed into a field that has no room for it: "field full",
// said once for each field entered.
void transcript_field_full();
// A paste that the field being edited has no room for: "field full, N
// characters of the paste left out" (said instead of "field full").
void transcript_field_full_by_paste(size_t left_out);

}  // namespace dos
