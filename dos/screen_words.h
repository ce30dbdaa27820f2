// The screen's words: beside the mode-13h frame, a record of the text that the
// graphics screen shows. The font writer adds each text it draws, the line
// editor marks the field it edits, the boxed message marks its lines. A word
// leaves the record when anything else writes a pixel inside its box (the
// frame's one writer reports every write here), and the whole record goes at
// a mode change, so the record is at every moment the words of the frame.
// Front ends read it to draw words as terminal text and to mirror them for
// screen readers; the dumps list it (words.txt).
//
// The record never changes a pixel: it only watches.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

enum class WordKind : uint8_t {
  kText,     // drawn by the font writer
  kField,    // the field that the line editor is editing
  kMessage,  // a line of the boxed message
};

struct ScreenWord {
  // The box in frame pixels: columns x .. x + width - 1, rows y .. y + height - 1,
  // cut to the frame.
  int x = 0, y = 0, width = 0, height = 0;
  uint8_t colour = 0;  // the palette index most of its dots have
  WordKind kind = WordKind::kText;
  std::string text;      // the characters as drawn (code page 437)
  int field_length = 0;  // a field: the most characters it takes
  int cursor = 0;        // a field: the character position of the cursor
  uint32_t order = 0;    // drawing order, later drawn higher
};

// True while the record holds a word, so that the frame's writer tells it
// about its writes (read on every span: kept in variables).
extern bool g_screen_words_watched;
// The frame rows that the words' boxes cover, first .. last, and the frame
// offsets of those rows, while watched.
extern int g_screen_words_first_row, g_screen_words_last_row;
extern int32_t g_screen_words_first_offset, g_screen_words_last_offset;
inline bool screen_words_watched() { return g_screen_words_watched; }
// Whether a write to frame rows top .. bottom may touch a word.
inline bool screen_words_on_rows(int top, int bottom) {
  return g_screen_words_watched && bottom >= g_screen_words_first_row &&
         top <= g_screen_words_last_row;
}

// The frame's writer wrote frame offsets first .. last (row * 320 + column;
// within the frame, a span may cover several rows): every word whose box it
// touches leaves the record.
void screen_words_written(int32_t first, int32_t last);
// The writer's call: only a write on the words' rows is looked at further.
inline void screen_words_note_write(int32_t first, int32_t last) {
  if (g_screen_words_watched && last >= g_screen_words_first_offset &&
      first <= g_screen_words_last_offset)
    screen_words_written(first, last);
}

// The font writer drew a text with this box (before cutting to the frame).
// Added in front of the words already there; a box wholly outside the frame
// or a text of blanks only is not a word.
void screen_words_add(int x, int y, int width, int height, uint8_t colour, const char* text);

// The line editor: the field at (x, y) with its text drawn (or empty), length
// its most characters, the cursor at character position cursor; its box
// reaches box_width pixels to the right so that the cursor is part of it.
// Replaces the text word drawn there. At most one field is marked.
void screen_words_mark_field(int x, int y, int box_width, int height, uint8_t colour,
                             const char* text, int length, int cursor);
// The line editor ends the edit: the field is a text again (gone when empty).
void screen_words_unmark_field();

// The boxed message: the words added since mark_message_begin are its lines.
void screen_words_mark_message_begin();
void screen_words_mark_message_end();

// All words go (a mode change, the frame made or freed).
void screen_words_clear();

// The record, in drawing order.
const std::vector<ScreenWord>& screen_words();
// The record sorted for reading: top to bottom, then left to right.
std::vector<ScreenWord> screen_words_in_reading_order();
// The field being edited, or null.
const ScreenWord* screen_words_field();
// The label of the field at (x, y): the text word nearest to its left on its
// row ("" when there is none).
std::string screen_words_label_of(int x, int y);
// Counts every change of the record, so that a front end can tell that it
// has something new to show.
uint32_t screen_words_version();

}  // namespace dos
