// MOUSE: the mouse driver's functions, a point-in-rectangle test, and a poll
// that merges keys and button events into one code (key code, scan code +
// 255, -1 a press, -2 a release, 0 nothing).
#pragma once
#include <cstdint>

extern int16_t Button;  // button of the last press or release found: 0 left, 1 right

void Mouse(int16_t* PM1, int16_t* PM2, int16_t* PM3, int16_t* PM4);
int16_t ResetMouse();
int16_t InitMouse();
void MoveMouse(int16_t PX, int16_t PY);
void HideMouse();
void ShowMouse();
void GetMouseCoords(int16_t* PX, int16_t* PY);
void GetMouseMovement(int16_t* PX, int16_t* PY);
int16_t TestButton(int16_t PTestType, int16_t PWhichButton);
int16_t MouseButtonPressed(int16_t PWhichButton);
int16_t MouseButtonReleased(int16_t PWhichButton);
int16_t MInB(int16_t PLeft, int16_t PTop, int16_t PRight, int16_t PBottom, int16_t PX, int16_t PY);
int16_t GetInput(int16_t WhichButton);
int16_t WaitForInput(int16_t WhichButton);
