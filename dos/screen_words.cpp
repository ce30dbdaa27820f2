// The screen's words: the record, and how writes to the frame take words out
// of it. The record is small (a form shows a few dozen words), so a write is
// checked against every word; while the record is empty (the intro's
// animation) the writer does not call here at all.
#include "dos/screen_words.h"

#include <algorithm>

#include "dos/vga.h"

namespace dos {

bool g_screen_words_watched = false;
int g_screen_words_first_row = 0, g_screen_words_last_row = -1;
int32_t g_screen_words_first_offset = 0, g_screen_words_last_offset = -1;

namespace {

// The words in drawing order.
std::vector<ScreenWord> g_words;
// The order given to the next word drawn.
uint32_t g_next_order = 1;
// Changes of the record.
uint32_t g_version = 0;
// The order of the first word of the boxed message being drawn; 0: none.
uint32_t g_message_first = 0;
// The pixel width of the edited field's text, for when it is a text again.
int g_field_text_width = 0;

void Changed() {
  ++g_version;
  g_screen_words_watched = !g_words.empty();
  g_screen_words_first_row = kVgaHeight;
  g_screen_words_last_row = -1;
  for (const ScreenWord& w : g_words) {
    g_screen_words_first_row = std::min(g_screen_words_first_row, w.y);
    g_screen_words_last_row = std::max(g_screen_words_last_row, w.y + w.height - 1);
  }
  g_screen_words_first_offset = g_screen_words_first_row * kVgaWidth;
  g_screen_words_last_offset = (g_screen_words_last_row + 1) * kVgaWidth - 1;
}

// Cuts a box to the frame; false when nothing of it is left.
bool CutToFrame(int* x, int* y, int* width, int* height) {
  int left = std::max(*x, 0), top = std::max(*y, 0);
  int right = std::min(*x + *width, kVgaWidth), bottom = std::min(*y + *height, kVgaHeight);
  if (left >= right || top >= bottom) return false;
  *x = left;
  *y = top;
  *width = right - left;
  *height = bottom - top;
  return true;
}

bool Blank(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != ' ') return false;
  }
  return true;
}

// Whether frame offsets first .. last touch the word's box.
bool Touches(const ScreenWord& w, int32_t first, int32_t last) {
  const int first_row = first / kVgaWidth, last_row = last / kVgaWidth;
  const int top = w.y, bottom = w.y + w.height - 1;
  const int left = w.x, right = w.x + w.width - 1;
  if (last_row < top || first_row > bottom) return false;
  if (first_row == last_row) {
    return first % kVgaWidth <= right && last % kVgaWidth >= left;
  }
  // The rows between the first and the last are whole.
  if (std::max(first_row + 1, top) <= std::min(last_row - 1, bottom)) return true;
  if (first_row >= top && first % kVgaWidth <= right) return true;
  return last_row <= bottom && last % kVgaWidth >= left;
}

ScreenWord* Field() {
  for (ScreenWord& w : g_words) {
    if (w.kind == WordKind::kField) return &w;
  }
  return nullptr;
}

}  // namespace

void screen_words_written(int32_t first, int32_t last) {
  const auto gone = std::remove_if(g_words.begin(), g_words.end(),
                                   [&](const ScreenWord& w) { return Touches(w, first, last); });
  if (gone == g_words.end()) return;
  g_words.erase(gone, g_words.end());
  Changed();
}

void screen_words_add(int x, int y, int width, int height, uint8_t colour, const char* text) {
  if (text == nullptr || Blank(text) || !CutToFrame(&x, &y, &width, &height)) return;
  ScreenWord w;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  w.colour = colour;
  w.text = text;
  w.order = g_next_order++;
  g_words.push_back(std::move(w));
  Changed();
}

void screen_words_mark_field(int x, int y, int box_width, int height, uint8_t colour,
                             const char* text, int length, int cursor) {
  screen_words_unmark_field();
  ScreenWord* drawn = nullptr;
  for (ScreenWord& w : g_words) {
    if (w.kind == WordKind::kText && w.x == x && w.y == y) drawn = &w;
  }
  g_field_text_width = drawn != nullptr ? drawn->width : 0;
  ScreenWord field;
  field.x = x;
  field.y = y;
  field.width = box_width;
  field.height = height;
  if (!CutToFrame(&field.x, &field.y, &field.width, &field.height)) return;
  field.colour = drawn != nullptr ? drawn->colour : colour;
  field.kind = WordKind::kField;
  field.text = text;
  field.field_length = length;
  field.cursor = cursor;
  field.order = g_next_order++;
  if (drawn != nullptr) {
    *drawn = std::move(field);
  } else {
    g_words.push_back(std::move(field));
  }
  Changed();
}

void screen_words_unmark_field() {
  ScreenWord* field = Field();
  if (field == nullptr) return;
  if (Blank(field->text.c_str()) || g_field_text_width == 0) {
    g_words.erase(g_words.begin() + (field - g_words.data()));
  } else {
    field->kind = WordKind::kText;
    field->width = g_field_text_width;
    field->field_length = 0;
    field->cursor = 0;
  }
  Changed();
}

void screen_words_mark_message_begin() { g_message_first = g_next_order; }

void screen_words_mark_message_end() {
  for (ScreenWord& w : g_words) {
    if (g_message_first != 0 && w.order >= g_message_first) w.kind = WordKind::kMessage;
  }
  g_message_first = 0;
  Changed();
}

void screen_words_clear() {
  g_words.clear();
  g_message_first = 0;
  Changed();
}

const std::vector<ScreenWord>& screen_words() { return g_words; }

std::vector<ScreenWord> screen_words_in_reading_order() {
  std::vector<ScreenWord> words = g_words;
  std::stable_sort(words.begin(), words.end(), [](const ScreenWord& a, const ScreenWord& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return words;
}

const ScreenWord* screen_words_field() { return Field(); }

std::string screen_words_label_of(int x, int y) {
  const ScreenWord* label = nullptr;
  for (const ScreenWord& w : g_words) {
    if (w.kind != WordKind::kText || w.y != y || w.x >= x) continue;
    if (label == nullptr || w.x > label->x) label = &w;
  }
  return label != nullptr ? label->text : "";
}

uint32_t screen_words_version() { return g_version; }

}  // namespace dos
