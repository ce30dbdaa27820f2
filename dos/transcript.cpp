// The transcript: lines said once, to the sink the run set.
#include "dos/transcript.h"

#include <set>
#include <string>
#include <tuple>

#include "dos/console.h"
#include "dos/screen_words.h"

namespace dos {
namespace {

// Where the transcript goes; null: nowhere, and nothing is kept.
const TranscriptSink* g_sink = nullptr;
// Characters were echoed since the last line: the next line ends theirs.
bool g_echoing = false;
// The console row written on and not said yet (0: none).
int g_unsaid_row = 0;
// The place of the field edited next, told by the program (0: not told).
int g_field_number = 0, g_field_count = 0;
std::string g_field_help;
// The words transcript_new_words found on the screen last time: position and text.
std::set<std::tuple<int, int, std::string>> g_words_said;
// The last line said, and the characters typed since it (erasures done),
// for transcript_say_again.
std::string g_last_line, g_typed_since;
// The last line was a note (UTF-8), said again through the sink's note.
bool g_last_is_note = false;
// "field full" was said for the field entered last.
bool g_full_said = false;
// The field being typed into, when its line is the last said (or a "field
// full" after it): the line's words before and after its value, and the
// value as typed so far, so that saying it again tells what it holds now,
// not what it held when entered.
bool g_in_field = false;
std::string g_field_head, g_field_value, g_field_tail;

// A field's line: its value, or "empty".
std::string FieldLine() {
  return g_field_head + (g_field_value.empty() ? std::string("empty") : "value " + g_field_value) +
         g_field_tail;
}

std::string Trimmed(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

std::string ConsoleRow(int row) {
  const Cell* cells = console_cells() + (row - 1) * kConsoleColumns;
  std::string text;
  for (int i = 0; i < kConsoleColumns; ++i) {
    uint8_t c = cells[i].character;
    text += c < ' ' ? ' ' : static_cast<char>(c);
  }
  return text;
}

void Echo(const std::string& characters) {
  g_sink->echo(characters);
  g_echoing = true;
}

}  // namespace

void transcript_end_echo() {
  if (g_sink == nullptr || !g_echoing) return;
  g_sink->echo("\n");
  g_echoing = false;
}

void set_transcript_sink(const TranscriptSink* sink) {
  transcript_end_echo();
  g_sink = sink;
  g_echoing = false;
  g_unsaid_row = 0;
  g_field_number = 0;
  g_words_said.clear();
  g_last_line.clear();
  g_typed_since.clear();
  g_full_said = false;
  g_in_field = false;
}

bool transcript_on() { return g_sink != nullptr; }
bool transcript_shares_standard_error() {
  return g_sink != nullptr && g_sink->shares_standard_error;
}

void transcript_line(const std::string& text) {
  if (g_sink == nullptr) return;
  std::string said = Trimmed(text);
  if (said.empty()) return;
  transcript_end_echo();
  g_sink->line(said);
  g_last_line = said;
  g_last_is_note = false;
  g_typed_since.clear();
  g_in_field = false;
}

void transcript_note(const std::string& utf8) {
  if (g_sink == nullptr || utf8.empty()) return;
  if (g_sink->note == nullptr) {
    std::string ascii;
    for (unsigned char c : utf8) {
      if (c < 0x80)
        ascii += static_cast<char>(c);
      else if ((c & 0xC0) != 0x80)
        ascii += '?';  // one for each character's first byte
    }
    transcript_line(ascii);
    return;
  }
  transcript_end_echo();
  g_sink->note(utf8);
  g_last_line = utf8;
  g_last_is_note = true;
  g_typed_since.clear();
  g_in_field = false;
}

void transcript_typed(char c) {
  if (g_sink == nullptr) return;
  Echo(std::string(1, c));
  g_typed_since += c;
  if (g_in_field) g_field_value += c;
}

void transcript_erased() {
  if (g_sink == nullptr) return;
  Echo("\b \b");
  if (!g_typed_since.empty()) g_typed_since.pop_back();
  if (g_in_field && !g_field_value.empty()) g_field_value.pop_back();
}

void transcript_say_again() {
  if (g_sink == nullptr || g_last_line.empty()) return;
  transcript_end_echo();
  // A field is said as it is now: what was typed is in its value.
  if (g_in_field) {
    g_sink->line(FieldLine());
    return;
  }
  if (g_last_is_note)
    g_sink->note(g_last_line);
  else
    g_sink->line(g_last_line);
  if (!g_typed_since.empty()) Echo(g_typed_since);
}

void transcript_console_written() {
  if (g_sink != nullptr) g_unsaid_row = cursor_row();
}

void transcript_console_leaving_row() {
  if (g_sink == nullptr || g_unsaid_row == 0) return;
  const int row = g_unsaid_row;
  g_unsaid_row = 0;
  transcript_line(ConsoleRow(row));
}

void transcript_screen_words() {
  if (g_sink == nullptr) return;
  for (const ScreenWord& w : screen_words_in_reading_order()) transcript_line(w.text);
}

void transcript_new_words() {
  if (g_sink == nullptr) return;
  std::set<std::tuple<int, int, std::string>> shown;
  for (const ScreenWord& w : screen_words_in_reading_order()) {
    auto key = std::make_tuple(w.x, w.y, w.text);
    if (g_words_said.count(key) == 0) transcript_line(w.text);
    shown.insert(std::move(key));
  }
  g_words_said = std::move(shown);
}

void transcript_field_place(int number, int count, const char* help) {
  g_field_number = number;
  g_field_count = count;
  g_field_help = help != nullptr ? help : "";
}

void transcript_field_entered(int x, int y, int length, const char* value) {
  if (g_sink == nullptr) return;
  std::string line = screen_words_label_of(x, y);
  if (g_field_number > 0) {
    line += (line.empty() ? "field " : " field ") + std::to_string(g_field_number) + " of " +
            std::to_string(g_field_count) + ",";
  } else if (line.empty()) {
    line = "field,";
  }
  line += " " + std::to_string(length) + " characters, ";
  const std::string head = line;
  const std::string tail =
      g_field_number > 0 && !g_field_help.empty() ? ". " + g_field_help : std::string();
  g_field_number = 0;
  g_full_said = false;
  g_field_head = head;
  g_field_value = value;
  g_field_tail = tail;
  transcript_line(FieldLine());
  g_in_field = true;
}

void transcript_field_full() {
  if (g_sink == nullptr || g_full_said) return;
  g_full_said = true;
  const bool in_field = g_in_field;
  transcript_line("field full");
  g_in_field = in_field;  // still the field typed into
}

void transcript_field_full_by_paste(size_t left_out) {
  if (g_sink == nullptr || left_out == 0) return;
  g_full_said = true;
  const bool in_field = g_in_field;
  transcript_line("field full, " + std::to_string(left_out) +
                  (left_out == 1 ? " character" : " characters") + " of the paste left out");
  g_in_field = in_field;  // still the field typed into
}

}  // namespace dos
