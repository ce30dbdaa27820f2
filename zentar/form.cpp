// ZENTAR: the application form.
#include "zentar/zentar.h"

char Flds[kNumFields][kFieldBytes];
uint16_t CurField;
uint16_t TopField;
double FromH, FromV, FromDist;

void DispScreen() {}
void SetSystem(int) {}
void Update() {}
int FormStep() { return 1; }
