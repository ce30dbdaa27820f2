// GLIBLOW: the bitmap font, text measuring and drawing.
#include "3d/global/glib_low.h"

TLetter TheFont[kFontLetters];
int16_t Font;
int16_t FontInverse;

void LoadNewFont(const char*) { Font = 1; }
void LoadFont(const char*) { Font = 0; }
int16_t CalcWidth(const char*) { return 0; }
void DispText(int16_t, int16_t, const char*, int16_t, int16_t, int16_t) {}
