// GLIBLOW: lines and box outlines.
#include "3d/global/glib_low.h"

void GLine(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void GBox(int16_t, int16_t, int16_t, int16_t, int16_t) {}
