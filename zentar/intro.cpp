// ZENTAR: the intro.
#include "zentar/zentar.h"

double LightH, LightV, LightDist;
uint16_t CurSubAction;
int PassOnce;

void SetupAction() {}
void DoAction() {}
