// ZENTAR: start-up, the graphics loop and the farewell.
#include "zentar/zentar.h"

uint16_t CurAction;
int Do3D;
int Done;
char Name[7];
const char* const FldNames[kNumFields] = {};
const char* const FldHelps[kNumFields] = {};
const int FldLens[kNumFields] = {};

void ProcessInput(int) {}
void ZentarMain() {}
