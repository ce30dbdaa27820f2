// GLIBLOW: the boxed message.
#include "3d/global/glib_low.h"

int16_t Message(const char*, const char*) { return 0; }
