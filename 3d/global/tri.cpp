// TRI: the filled triangle.
#include "3d/global/tri.h"

int32_t ClipL, ClipT, ClipR, ClipB;

void GTri(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int16_t) {}
