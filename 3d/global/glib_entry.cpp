// GLIBLOW: the line editor. It appends and deletes at the end of the text
// only, redraws the field after each change and copies the whole frame.
#include <algorithm>
#include <cstring>

#include "3d/global/glib_low.h"
#include "3d/global/keys.h"
#include "3d/global/misc.h"
#include "dos/keyboard.h"
#include "dos/screen_words.h"
#include "dos/transcript.h"

namespace {

// Rows of the field and of its cursor.
constexpr int16_t kFieldRows = 8;
// The field box reaches this far behind the text: the cursor and a margin.
constexpr int16_t kBoxMargin = 3;

// One key, an extended key folded into its scan code + 255.
int16_t ReadKey() {
  int key = dos::getch();
  if (key == 0) key = dos::getch() + kExtendedKeyBase;
  return static_cast<int16_t>(key);
}

// Clears the field box behind a text of the given width. The box is cut to
// the frame, so that a field near an edge cannot run onto the next row.
void ClearField(int16_t AX, int16_t AY, int16_t width, int16_t ABKColor) {
  int left = std::max<int>(AX, 0);
  int right = std::min(AX + width + kBoxMargin, kFrameWidth - 1);
  int top = std::max<int>(AY, 0);
  int bottom = std::min(AY + kFieldRows - 1, kFrameHeight - 1);
  if (left > right || top > bottom) return;
  GFillBox(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
           static_cast<int16_t>(bottom), ABKColor);
}

void DrawCursor(int16_t AX, int16_t AY, int16_t width, int16_t colour) {
  int16_t x = static_cast<int16_t>(AX + width + 1);
  GLine(x, AY, x, static_cast<int16_t>(AY + kFieldRows - 1), colour);
}

// Tells the record of the screen's words that the field drawn at (AX, AY)
// is the one edited, its cursor behind its text.
void MarkField(int16_t AX, int16_t AY, const char* AText, int16_t ALen, int16_t width,
               int16_t colour) {
  dos::screen_words_mark_field(AX, AY, width + kBoxMargin + 1, kFieldRows,
                               static_cast<uint8_t>(colour), AText, ALen,
                               static_cast<int>(std::strlen(AText)));
}

bool EndsEdit(int16_t Input, int16_t AEntryType) {
  if (Input == kKeyEnter || Input == kKeyEsc) return true;
  if (AEntryType != 1) return false;
  return Input == kKeyUp || Input == kKeyDown || (Input >= kKeyF1 && Input <= kKeyF10);
}

}  // namespace

int16_t GetEntry(int16_t AX, int16_t AY, char* AText, int16_t ALen, int16_t AColorSection,
                 int16_t ABKColor, int16_t AEntryType) {
  // The section's last entry; a section number outside the table reads as an
  // empty section at index 0.
  bool known = AColorSection >= 0 && AColorSection < kNumSectionSlots;
  int16_t CursorColor =
      known ? static_cast<int16_t>(Sections[AColorSection] + 8 * SectionSizes[AColorSection] - 1)
            : -1;

  int16_t width = CalcWidth(AText);
  ClearField(AX, AY, width, ABKColor);
  DispText(AX, AY, AText, AColorSection, 0, 0);
  DrawCursor(AX, AY, width, CursorColor);
  MarkField(AX, AY, AText, ALen, width, CursorColor);
  GCopyBuf(0, kFrameBytes);
  dos::transcript_field_entered(AX, AY, ALen, AText);

  int16_t CurChar = static_cast<int16_t>(std::strlen(AText));
  int16_t Input;
  for (;;) {
    Input = ReadKey();
    bool changed = false;
    if (Input >= kKeyFirstPrintable && Input <= kKeyLastPrintable && CurChar < ALen) {
      ClearField(AX, AY, width, ABKColor);
      AText[CurChar] = static_cast<char>(Input);
      AText[CurChar + 1] = '\0';
      ++CurChar;
      changed = true;
      dos::transcript_typed(static_cast<char>(Input));
    } else if (Input == kKeyBackspace && CurChar > 0) {
      ClearField(AX, AY, width, ABKColor);
      --CurChar;
      AText[CurChar] = '\0';
      changed = true;
      dos::transcript_erased();
    } else if (Input >= kKeyFirstPrintable && Input <= kKeyLastPrintable) {
      dos::transcript_field_full();
    }
    if (changed) {
      width = CalcWidth(AText);
      DispText(AX, AY, AText, AColorSection, 0, 0);
      DrawCursor(AX, AY, width, CursorColor);
      MarkField(AX, AY, AText, ALen, width, CursorColor);
      GCopyBuf(0, kFrameBytes);
    }
    if (EndsEdit(Input, AEntryType)) break;
  }

  dos::screen_words_unmark_field();
  DrawCursor(AX, AY, width, ABKColor);
  GCopyBuf(0, kFrameBytes);
  if (AEntryType == 1) return Input;
  return Input == kKeyEnter ? 1 : 0;
}
