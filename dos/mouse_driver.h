// The mouse driver (int 33h). Functions: 0 reset (installed, pointer centred,
// hidden), 1 show and 2 hide (nested: shown while the show count is above
// the hide count, as a driver counts them), 3 position (BX buttons, CX x,
// DX y), 4 set position, 5 press data and 6 release data (BX button in; BX
// count since the last such call, cleared when read; CX, DX position of the
// last such event; AX button state), 11 motion counters (CX, DX in mickeys:
// 1 per unit across, 2 per unit down; cleared when read). Other functions
// leave the registers as they are. The driver is always installed: function
// 0 answers AX = -1 (0xFFFF), BX = 2 buttons, also before any reset.
// Units: x 0..639 in even steps, y 0..199, as in mode 13h.
#pragma once
#include <cstdint>

namespace dos {

// The driver's interface, named here once: the driver answers by these,
// the library calls by them, the front ends and the key script feed it in
// its units and with its button numbers.
namespace mouse {
// Functions (AX).
inline constexpr int16_t kReset = 0;
inline constexpr int16_t kShow = 1;
inline constexpr int16_t kHide = 2;
inline constexpr int16_t kPosition = 3;
inline constexpr int16_t kSetPosition = 4;
inline constexpr int16_t kPressData = 5;
inline constexpr int16_t kReleaseData = 6;
inline constexpr int16_t kMotion = 11;
// The units of a position: x 0..639 in even steps (two to a mode 13h
// pixel), y 0..199.
inline constexpr int kUnitsAcross = 640;
inline constexpr int kUnitsDown = 200;
inline constexpr int kUnitsPerPixelAcross = 2;
// Buttons (BX of functions 5 and 6; bit N of the button state).
inline constexpr int kLeftButton = 0;
inline constexpr int kRightButton = 1;
inline constexpr int kButtons = 2;
}  // namespace mouse

struct MouseRegisters {
  int16_t ax, bx, cx, dx;
};

// Issues interrupt 33h with the registers and stores the results back.
void int33(MouseRegisters* registers);

// Fed by front ends and the key script, in driver units.
void mouse_move_to(int x, int y);  // clamped to the driver's range; counts motion
// mouse::kLeftButton or kRightButton (others ignored); only a change of the button's state counts.
void mouse_button_event(int button, bool pressed);
// For front ends that draw the pointer.
bool mouse_pointer_shown();
int mouse_x();
int mouse_y();
// Forgets everything: the state before any reset.
void mouse_driver_reset_state();

}  // namespace dos
