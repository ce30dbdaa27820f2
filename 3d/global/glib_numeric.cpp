// GLIBLOW: mouse-operated numeric entry fields. A click on a digit of a number
// shown in the bitmap font changes the number by that digit's place value:
// the left button adds it, the right button subtracts it. The handlers draw
// nothing; the caller draws the field with the same format and position.
//
// Hit testing walks the text as CalcWidth measures it: a blank advances 5 and
// covers nothing; any other character covers its glyph's w columns and the
// gap column after them, so with the pen at p after the glyph, x positions
// p - w .. p (relative to the text's left edge) hit it.
#include <cstdio>
#include <cstring>

#include "3d/global/glib_low.h"
#include "3d/global/mouse.h"

// The program's to set: nonzero keeps CheckNum from stepping (a button still
// held from the last step); the programs here leave it 0.
int16_t Pressed;

namespace {

constexpr int kFieldText = 81;    // a formatted field: 80 characters and the zero
constexpr int kBlankAdvance = 5;  // a blank moves the pen and draws nothing
constexpr int kFirstGlyphCode = 33;
constexpr int kLastGlyphCode = 127;
constexpr int kFieldHeight = 8;  // the box reaches one row below the glyphs
constexpr int kAngleDigit = 2;   // an angle's number starts at the third character
constexpr double kAngleOffset = 100.0;
constexpr double kFullTurn = 360.0;
constexpr int kMaxIntPlace = 32767;  // place values CheckInt can return

// Glyph width of a character; characters without a glyph measure 0.
int GlyphWidth(char c) {
  const int code = static_cast<signed char>(c);
  if (code < kFirstGlyphCode || code > kLastGlyphCode) {
    return 0;
  }
  return TheFont[code - kFirstGlyphCode].Size;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index of the character under x position MAX of a text whose left edge is
// AX, or -1 when the position is on a blank or beside the text.
int HitIndex(int16_t AX, int16_t MAX, const char* AText) {
  const int r = MAX - AX;
  int p = 0;
  for (int i = 0; AText[i] != '\0'; ++i) {
    if (AText[i] == ' ') {
      p += kBlankAdvance;
      continue;
    }
    const int w = GlyphWidth(AText[i]);
    p += w;
    if (p - w <= r && r <= p) {
      return i;
    }
    p += 1;
  }
  return -1;
}

// Digits standing to the right of index i.
int DigitsRightOf(const char* AText, int i) {
  int n = 0;
  for (int k = i + 1; AText[k] != '\0'; ++k) {
    if (IsDigit(AText[k])) {
      ++n;
    }
  }
  return n;
}

// Characters after the last decimal point (all of them when there is none).
int CharsAfterPoint(const char* AText) {
  int n = 0;
  for (int i = static_cast<int>(std::strlen(AText)) - 1; i >= 0 && AText[i] != '.'; --i) {
    ++n;
  }
  return n;
}

// 10 to the power e, exact for the powers a field can show.
double PowerOfTen(int e) {
  double v = 1.0;
  for (int k = 0; k < (e < 0 ? -e : e); ++k) {
    v *= 10.0;
  }
  return e < 0 ? 1.0 / v : v;
}

// Formats one value with the caller's format into a field text, cut at 80
// characters. A missing format gives an empty text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename T>
void FormatField(char (&text)[kFieldText], const char* pFmtStr, T value) {
  text[0] = '\0';
  if (pFmtStr != nullptr && std::snprintf(text, sizeof text, pFmtStr, value) < 0) {
    text[0] = '\0';
  }
}
#pragma GCC diagnostic pop

// The field box: (left, top) to (left + CalcWidth, top + 8), corners included.
int16_t InField(int16_t pLeft, int16_t pTop, const char* text, int16_t pX, int16_t pY) {
  const auto right = static_cast<int16_t>(pLeft + CalcWidth(text));
  const auto bottom = static_cast<int16_t>(pTop + kFieldHeight);
  return MInB(pLeft, pTop, right, bottom, pX, pY);
}

// Direction of a click: +1 the left button adds, -1 the right one subtracts,
// 0 for any other value of Button (nothing is changed).
int ClickSign() {
  if (Button == 0) {
    return 1;
  }
  return Button == 1 ? -1 : 0;
}

}  // namespace

double CheckFloat(int16_t AX, int16_t MAX, const char* AText) {
  const int i = HitIndex(AX, MAX, AText);
  if (i < 0 || !IsDigit(AText[i])) {
    return 0.0;
  }
  return PowerOfTen(DigitsRightOf(AText, i) - CharsAfterPoint(AText));
}

int16_t CheckInt(int16_t AX, int16_t MAX, const char* AText) {
  const int i = HitIndex(AX, MAX, AText);
  if (i < 0 || !IsDigit(AText[i])) {
    return 0;
  }
  int place = 1;
  for (int n = DigitsRightOf(AText, i); n > 0; --n) {
    place *= 10;
    if (place > kMaxIntPlace) {
      return 0;  // a place value that no 16-bit int holds selects nothing
    }
  }
  return static_cast<int16_t>(place);
}

int16_t CheckCoord(int16_t pLeft, int16_t pTop, const char* pFmtStr, double* pVal, int16_t pX,
                   int16_t pY) {
  char text[kFieldText];
  FormatField(text, pFmtStr, *pVal);
  if (!InField(pLeft, pTop, text, pX, pY)) {
    return 0;
  }
  const double step = CheckFloat(pLeft, pX, text);
  if (step == 0.0 || ClickSign() == 0) {
    return 0;
  }
  *pVal += ClickSign() * step;
  return 1;
}

// Shown with leading zeros: 100 is added, then the number's first digit (the
// third character) lowered by one, so 45.0 shows as 045.0 behind the label.
int16_t CheckAngle(int16_t pLeft, int16_t pTop, const char* pFmtStr, double* pVal, int16_t pX,
                   int16_t pY) {
  char text[kFieldText];
  FormatField(text, pFmtStr, *pVal + kAngleOffset);
  if (std::strlen(text) > kAngleDigit) {
    --text[kAngleDigit];
  }
  if (!InField(pLeft, pTop, text, pX, pY)) {
    return 0;
  }
  const auto step = static_cast<int>(CheckFloat(pLeft, pX, text));  // decimals cut to 0
  if (step == 0 || ClickSign() == 0) {
    return 0;
  }
  *pVal += ClickSign() * step;
  if (*pVal < 0.0) {
    *pVal += kFullTurn;
  } else if (*pVal >= kFullTurn) {
    *pVal -= kFullTurn;
  }
  return 1;
}

int16_t CheckNum(int16_t pLeft, int16_t pTop, int16_t pCenterX, const char* pFmtStr, uint16_t* pVal,
                 uint16_t pMin, uint16_t pMax, int16_t pX, int16_t pY) {
  char text[kFieldText];
  FormatField(text, pFmtStr, static_cast<unsigned>(*pVal));
  if (pCenterX != 0) {
    pLeft = static_cast<int16_t>(pLeft - CalcWidth(text) / 2);
  }
  if (Pressed != 0) {
    return 0;
  }
  if (!InField(pLeft, pTop, text, pX, pY)) {
    return 0;
  }
  const int16_t step = CheckInt(pLeft, pX, text);
  if (step == 0 || ClickSign() == 0) {
    return 0;
  }
  const auto delta = static_cast<uint16_t>(step);
  const auto candidate =
      static_cast<uint16_t>(ClickSign() < 0 ? *pVal - delta : *pVal + delta);  // wraps at 16 bits
  if (candidate < pMin || candidate > pMax) {
    return 0;
  }
  *pVal = candidate;
  return 1;
}
