// GLIBLOW: mouse-operated numeric entry fields.
#include "3d/global/glib_low.h"

int16_t Pressed;

double CheckFloat(int16_t, int16_t, const char*) { return 0.0; }
int16_t CheckInt(int16_t, int16_t, const char*) { return 0; }
int16_t CheckCoord(int16_t, int16_t, const char*, double*, int16_t, int16_t) { return 0; }
int16_t CheckAngle(int16_t, int16_t, const char*, double*, int16_t, int16_t) { return 0; }
int16_t CheckNum(int16_t, int16_t, int16_t, const char*, uint16_t*, uint16_t, uint16_t, int16_t,
                 int16_t) {
  return 0;
}
