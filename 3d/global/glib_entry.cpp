// GLIBLOW: the line editor.
#include "3d/global/glib_low.h"

int16_t GetEntry(int16_t, int16_t, char*, int16_t, int16_t, int16_t, int16_t) { return 27; }
