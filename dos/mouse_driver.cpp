// The mouse driver (int 33h) of the machine: a two-button mouse on the
// mode-13h virtual screen of 640 x 200 driver units.
//
// Position: x 0..639 kept in even steps (a frame pixel is two units wide, so
// the driver moves x by whole pixels), y 0..199. Everything that sets the
// position (function 4, the front end's mouse_move_to) clamps to that range.
//
// Motion (function 11) is counted in mickeys at the driver's default ratios:
// 8 mickeys per 8 units horizontally, 16 mickeys per 8 units vertically, so a
// move by (dx, dy) units adds (dx, 2 * dy). Only fed motion counts; setting
// the position with function 4 does not.
//
// Buttons: only changes of a button's state are events. A press of a button
// already down (or a release of one already up) changes nothing, as a real
// mouse cannot report it. Counts saturate at 32767. Fed positions are
// absolute, so the motion counters stay within +-638 and +-398 mickeys.
#include "dos/mouse_driver.h"

#include <algorithm>
#include <cstdint>

namespace dos {
namespace {

constexpr int kMaxX = mouse::kUnitsAcross - 1;
constexpr int kMaxY = mouse::kUnitsDown - 1;
constexpr int kCentreX = mouse::kUnitsAcross / 2;
constexpr int kCentreY = mouse::kUnitsDown / 2;
using mouse::kButtons;
constexpr int kMaxCount = 32767;
constexpr int16_t kInstalled = -1;  // AX of function 0: 0xFFFF, a driver answers

// Presses or releases of one button since the last query, and where the last one was.
struct EventCount {
  int count;
  int x, y;
};

// Pointer position in driver units.
int g_x = kCentreX;
int g_y = kCentreY;
// Show counter: the pointer is shown at 0, hidden below; -1 after a reset.
int g_show = -1;
// Buttons held down: bit 0 left, bit 1 right.
int g_buttons = 0;
// Press and release counts per button.
EventCount g_presses[kButtons];
EventCount g_releases[kButtons];
// Motion since the last function 11, in mickeys.
int g_mickeys_x = 0;
int g_mickeys_y = 0;

int clamp_x(int x) { return std::clamp(x, 0, kMaxX) & ~1; }
int clamp_y(int y) { return std::clamp(y, 0, kMaxY); }

// Counts, position and motion cleared; held buttons stay as they are.
void reset_driver() {
  g_x = kCentreX;
  g_y = kCentreY;
  g_show = -1;
  for (int b = 0; b < kButtons; ++b) {
    g_presses[b] = EventCount{0, 0, 0};
    g_releases[b] = EventCount{0, 0, 0};
  }
  g_mickeys_x = 0;
  g_mickeys_y = 0;
}

// Functions 5 and 6: BX in the button, out its count (then cleared) and the
// position of its last such event; AX the button state. An unknown button
// has no events: count 0 at the pointer's position.
void event_data(EventCount* counts, MouseRegisters* r) {
  const int button = r->bx;
  r->ax = static_cast<int16_t>(g_buttons);
  if (button < 0 || button >= kButtons) {
    r->bx = 0;
    r->cx = static_cast<int16_t>(g_x);
    r->dx = static_cast<int16_t>(g_y);
    return;
  }
  EventCount* e = &counts[button];
  r->bx = static_cast<int16_t>(e->count);
  r->cx = static_cast<int16_t>(e->x);
  r->dx = static_cast<int16_t>(e->y);
  e->count = 0;
}

}  // namespace

void int33(MouseRegisters* r) {
  switch (r->ax) {
    case mouse::kReset:
      reset_driver();
      r->ax = kInstalled;
      r->bx = kButtons;
      break;
    case mouse::kShow:
      if (g_show < 0) {
        ++g_show;
      }
      break;
    case mouse::kHide:
      if (g_show > -32768) {
        --g_show;
      }
      break;
    case mouse::kPosition:
      r->bx = static_cast<int16_t>(g_buttons);
      r->cx = static_cast<int16_t>(g_x);
      r->dx = static_cast<int16_t>(g_y);
      break;
    case mouse::kSetPosition:
      g_x = clamp_x(r->cx);
      g_y = clamp_y(r->dx);
      break;
    case mouse::kPressData: event_data(g_presses, r); break;
    case mouse::kReleaseData: event_data(g_releases, r); break;
    case mouse::kMotion:
      r->cx = static_cast<int16_t>(g_mickeys_x);
      r->dx = static_cast<int16_t>(g_mickeys_y);
      g_mickeys_x = 0;
      g_mickeys_y = 0;
      break;
    default: break;  // not a function of this driver: registers unchanged
  }
}

void mouse_move_to(int x, int y) {
  const int nx = clamp_x(x);
  const int ny = clamp_y(y);
  g_mickeys_x += nx - g_x;
  g_mickeys_y += 2 * (ny - g_y);
  g_x = nx;
  g_y = ny;
}

void mouse_button_event(int button, bool pressed) {
  if (button < 0 || button >= kButtons) {
    return;
  }
  const int bit = 1 << button;
  const bool down = (g_buttons & bit) != 0;
  if (down == pressed) {
    return;
  }
  g_buttons ^= bit;
  EventCount* e = pressed ? &g_presses[button] : &g_releases[button];
  e->count = std::min(e->count + 1, kMaxCount);
  e->x = g_x;
  e->y = g_y;
}

bool mouse_pointer_shown() { return g_show >= 0; }
int mouse_x() { return g_x; }
int mouse_y() { return g_y; }

void mouse_driver_reset_state() {
  reset_driver();
  g_buttons = 0;
}

}  // namespace dos
