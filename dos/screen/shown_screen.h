// What a front end last showed of the machine's screen, to show it again
// only when it changes, and the adapter's clock that blinks it: the refresh
// ticks (70 Hz) on which the cursor changes phase every 16 and blinking
// characters every 32. The change check looks at what makes pixels differ:
// the mode, the cells (or the DAC in mode 13h), the cursor's place and
// phase, the phase of blinking characters where one blinks, the driver's
// pointer.
#pragma once
#include <cstdint>

#include "dos/console.h"
#include "dos/screen/screen.h"
#include "dos/vga.h"

namespace dos {

// The adapter's refresh: the clock of blinking and of redraws outside frames.
inline constexpr double kAdapterRefreshHz = 70;
// The cursor changes phase every 16 refreshes, blinking text every 32.
inline constexpr uint64_t kCursorBlinkTicks = 16, kTextBlinkTicks = 32;

// The text screen's look at refresh tick `tick`, the cursor where the
// console has it.
TextLook text_look_at(uint64_t tick);
// The first tick after `tick` on which the text screen's look may change by
// itself (the cursor's next phase; blinking characters change on the same).
uint64_t next_blink_tick(uint64_t tick);

struct ShownScreen {
  int mode = -1;
  Cell cells[kConsoleRows * kConsoleColumns];
  TextLook look{};
  DacEntry dac[256];
  bool pointer = false;
  int pointer_x = -1, pointer_y = -1;

  // Takes what the machine shows now: in mode 13h the DAC, in text mode the
  // cells with this look.
  void take(const TextLook& look_now);
  // Whether showing the machine's screen now, with this look, would differ.
  bool differs(const TextLook& look_now) const;
  // Whether the mode, the text cells or the cursor's place differ from what
  // was taken in text mode: the check of a front end that blinks the cursor
  // and the blinking characters itself and draws no pointer over text (the
  // terminal).
  bool text_differs() const;
};

}  // namespace dos
