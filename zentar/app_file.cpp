// ZENTAR: the application file.
#include "zentar/zentar.h"

void SaveForm() {}
void AppFileName(const char*, char* out) { out[0] = '\0'; }
