// GLIBLOW: the bitmap font, text measuring and drawing.
//
// The font file is an image of TheFont: 65-byte letters, Size then the 64
// dots in column order. Letter k is the glyph of character code 33 + k. Text
// reaches the frame only through PutPixel, so a dot outside the frame is not
// drawn rather than wrapped onto the next row.
#include <cstdio>
#include <cstring>

#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "dos/system/data_files.h"
#include "dos/screen_words.h"

// The font, LoadNewFont's (read from the font file); the text functions read it.
TLetter TheFont[kFontLetters];
// The program's to set: plain (0) or shaded (1) letters, and the inverse style.
int16_t Font;
int16_t FontInverse;

namespace {

constexpr int kFirstGlyphCode = 33;
constexpr int kBlankAdvance = 5;
constexpr int kGlyphRows = 8;
constexpr int kGlyphColumns = 8;
constexpr int kShadeStep = 4;  // palette entries per dot value

// Reads the file into TheFont from its first byte, at most 100 letters; a
// shorter file leaves the rest of the table as it was. 1 when it was opened.
int16_t ReadFontFile(const char* AFileName) {
  std::string bytes;
  if (!dos::read_data_file(AFileName, sizeof TheFont, &bytes)) return 0;
  std::memcpy(TheFont, bytes.data(), bytes.size());
  return 1;
}

// The glyph of a character, or null when its code has none: the code is a
// signed 8-bit value, so only 33..127 select letters.
const TLetter* Glyph(char c) {
  int index = static_cast<signed char>(c) - kFirstGlyphCode;
  if (index < 0 || index >= kFontLetters) return nullptr;
  return &TheFont[index];
}

int GlyphSize(const TLetter* glyph) { return glyph == nullptr ? 0 : glyph->Size; }

// Tells the record of the screen's words about a text drawn at (x, top),
// width pixels wide, its dots' colours counted in uses; the text is cut to
// what was drawn of it.
void RecordWord(int32_t x, int32_t top, int width, const char* AText, const uint16_t* uses) {
  int colour = 0;
  for (int c = 1; c < 256; ++c) {
    if (uses[c] > uses[colour]) colour = c;
  }
  if (uses[colour] == 0) return;  // no dot drawn: nothing on the screen
  char drawn[kTextLimit + 1];
  int n = 0;
  while (n < kTextLimit && AText[n] != '\0') {
    drawn[n] = AText[n];
    ++n;
  }
  drawn[n] = '\0';
  dos::screen_words_add(static_cast<int>(x), static_cast<int>(top), width, kGlyphRows,
                        static_cast<uint8_t>(colour), drawn);
}

}  // namespace

namespace {

// Both loaders: the style first, then the file, or the fatal error made from
// format (one %s for the file name).
void LoadFontFile(const char* AFileName, int16_t style, const char* format) {
  Font = style;
  if (ReadFontFile(AFileName) == 0) {
    char String[81];
    std::snprintf(String, sizeof String, format, AFileName);
    FatalError(String);
  }
}

}  // namespace

void LoadNewFont(const char* AFileName) { LoadFontFile(AFileName, 1, "Can't open font: %s!"); }

void LoadFont(const char* AFileName) {
  LoadFontFile(AFileName, 0, "Cannot open font file: %s.\r\n");
}

int16_t CalcWidth(const char* AText) {
  int16_t Length = 0;
  for (int i = 0; i < kTextLimit && AText[i] != '\0'; ++i) {
    if (AText[i] == ' ') {
      Length = static_cast<int16_t>(Length + kBlankAdvance);
    } else {
      Length = static_cast<int16_t>(Length + GlyphSize(Glyph(AText[i])) + 1);
    }
  }
  return Length;
}

void DispText(int16_t AX, int16_t AY, const char* AText, int16_t AColorSection, int16_t ALJustify,
              int16_t ARJustify) {
  int32_t x = AX, top = AY;
  if (ALJustify == 1) {
    x -= CalcWidth(AText) / 2;
  } else if (ALJustify == 2) {
    x -= CalcWidth(AText);
  }
  if (ARJustify == 1) top -= 4;

  // A section number outside the table reads as an empty section at index 0.
  bool known = AColorSection >= 0 && AColorSection < kNumSectionSlots;
  int first = known ? Sections[AColorSection] : 0;
  int last = known ? first + 8 * SectionSizes[AColorSection] - 1 : -1;

  // The colour that most of the dots have is the word's colour in the
  // record of the screen's words, which gets the text once it is drawn.
  uint16_t uses[256] = {};
  int32_t CurPos = x;
  for (int i = 0; i < kTextLimit && AText[i] != '\0'; ++i) {
    if (AText[i] == ' ') {
      CurPos += kBlankAdvance;
      continue;
    }
    const TLetter* glyph = Glyph(AText[i]);
    int size = GlyphSize(glyph);
    for (int col = 0; col < size; ++col, ++CurPos) {
      if (col >= kGlyphColumns) continue;  // wider than the dots: blank columns
      for (int row = 0; row < kGlyphRows; ++row) {
        int d = glyph->Dots[col][row];
        if (d == 0) continue;
        int index;
        if (Font == 0) {
          index = last;
        } else if (Font == 1) {
          index = FontInverse != 0 ? last - kShadeStep * d : first + kShadeStep * d;
        } else {
          continue;
        }
        PutPixel(CurPos, top + row, static_cast<uint8_t>(index & 0xFF));
        ++uses[index & 0xFF];
      }
    }
    ++CurPos;  // the spacing column
  }
  RecordWord(x, top, static_cast<int>(CurPos - x), AText, uses);
}
