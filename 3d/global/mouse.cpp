// MOUSE: the library's access to the mouse driver (int 33h), a
// point-in-rectangle test, and a poll that merges keys and button events.
#include "3d/global/mouse.h"

#include "3d/global/keys.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"

// TestButton's (through MouseButtonPressed and MouseButtonReleased): the
// button of the last event found, 0 left; the numeric fields read it.
int16_t Button;

namespace {

// Button selectors: the driver's buttons, or either.
constexpr int16_t kLeft = dos::mouse::kLeftButton;
constexpr int16_t kRight = dos::mouse::kRightButton;
constexpr int16_t kEither = 2;

// Input codes of GetInput for button events.
constexpr int16_t kInputPress = -1;
constexpr int16_t kInputRelease = -2;

// Calls a driver function with BX, CX, DX; the results come back in place.
void CallDriver(int16_t AX, int16_t* BX, int16_t* CX, int16_t* DX) {
  int16_t ax = AX;
  Mouse(&ax, BX, CX, DX);
}

// Asks the driver for one button's count of presses (5) or releases (6).
int16_t ButtonCount(int16_t PTestType, int16_t PButton) {
  int16_t bx = PButton;
  int16_t cx = 0;
  int16_t dx = 0;
  CallDriver(PTestType, &bx, &cx, &dx);
  return bx;
}

}  // namespace

void Mouse(int16_t* PM1, int16_t* PM2, int16_t* PM3, int16_t* PM4) {
  dos::MouseRegisters r{*PM1, *PM2, *PM3, *PM4};
  dos::int33(&r);
  *PM1 = r.ax;
  *PM2 = r.bx;
  *PM3 = r.cx;
  *PM4 = r.dx;
}

int16_t ResetMouse() {
  int16_t ax = dos::mouse::kReset;
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
  Mouse(&ax, &bx, &cx, &dx);
  return ax;
}

int16_t InitMouse() {
  if (ResetMouse() == 0) {
    return 0;
  }
  MoveMouse(0, 0);
  ShowMouse();
  return 1;
}

void MoveMouse(int16_t PX, int16_t PY) {
  int16_t bx = 0;
  CallDriver(dos::mouse::kSetPosition, &bx, &PX, &PY);
}

void HideMouse() {
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
  CallDriver(dos::mouse::kHide, &bx, &cx, &dx);
}

void ShowMouse() {
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
  CallDriver(dos::mouse::kShow, &bx, &cx, &dx);
}

// x is read in frame pixels (half the driver's x), y as the driver gives it.
void GetMouseCoords(int16_t* PX, int16_t* PY) {
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
  CallDriver(dos::mouse::kPosition, &bx, &cx, &dx);
  *PX = static_cast<int16_t>(cx / dos::mouse::kUnitsPerPixelAcross);  // signed, toward zero
  *PY = dx;
}

void GetMouseMovement(int16_t* PX, int16_t* PY) {
  int16_t bx = 0;
  int16_t cx = 0;
  int16_t dx = 0;
  CallDriver(dos::mouse::kMotion, &bx, &cx, &dx);
  *PX = cx;
  *PY = dx;
}

// The left button is asked first; with a left event found the right one is
// not asked, so its count waits in the driver for the next poll.
int16_t TestButton(int16_t PTestType, int16_t PWhichButton) {
  if (PWhichButton == kLeft || PWhichButton == kEither) {
    if (ButtonCount(PTestType, kLeft) != 0) {
      Button = kLeft;
      return 1;
    }
  }
  if (PWhichButton == kRight || PWhichButton == kEither) {
    if (ButtonCount(PTestType, kRight) != 0) {
      Button = kRight;
      return 1;
    }
  }
  return 0;
}

int16_t MouseButtonPressed(int16_t PWhichButton) {
  return TestButton(dos::mouse::kPressData, PWhichButton);
}

int16_t MouseButtonReleased(int16_t PWhichButton) {
  return TestButton(dos::mouse::kReleaseData, PWhichButton);
}

int16_t MInB(int16_t PLeft, int16_t PTop, int16_t PRight, int16_t PBottom, int16_t PX, int16_t PY) {
  return (PLeft <= PX && PX <= PRight && PTop <= PY && PY <= PBottom) ? 1 : 0;
}

// A waiting key comes first, then a press, then a release.
int16_t GetInput(int16_t WhichButton) {
  if (dos::kbhit()) {
    const int code = dos::getch();
    if (code == 0) {
      return static_cast<int16_t>(dos::getch() + kExtendedKeyBase);
    }
    return static_cast<int16_t>(code);
  }
  if (MouseButtonPressed(WhichButton) == 1) {
    return kInputPress;
  }
  if (MouseButtonReleased(WhichButton) == 1) {
    return kInputRelease;
  }
  return 0;
}

int16_t WaitForInput(int16_t WhichButton) {
  int16_t code = 0;
  while (code == 0) {
    code = GetInput(WhichButton);
  }
  return code;
}
