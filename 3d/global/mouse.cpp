// MOUSE: the library's access to the mouse driver.
#include "3d/global/mouse.h"

int16_t Button;

void Mouse(int16_t*, int16_t*, int16_t*, int16_t*) {}
int16_t ResetMouse() { return 0; }
int16_t InitMouse() { return 0; }
void MoveMouse(int16_t, int16_t) {}
void HideMouse() {}
void ShowMouse() {}
void GetMouseCoords(int16_t*, int16_t*) {}
void GetMouseMovement(int16_t*, int16_t*) {}
int16_t TestButton(int16_t, int16_t) { return 0; }
int16_t MouseButtonPressed(int16_t) { return 0; }
int16_t MouseButtonReleased(int16_t) { return 0; }
int16_t MInB(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) { return 0; }
int16_t GetInput(int16_t) { return 0; }
int16_t WaitForInput(int16_t) { return 0; }
