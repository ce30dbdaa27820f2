// What was shown, and the adapter's blinking clock.
#include "dos/screen/shown_screen.h"

#include <cstring>

#include "dos/mouse_driver.h"

namespace dos {
namespace {

// The attribute bit of a blinking character.
constexpr uint8_t kBlinkAttribute = 0x80;

bool AnyCellBlinks(const Cell* cells) {
  for (int i = 0; i < kConsoleRows * kConsoleColumns; ++i)
    if ((cells[i].attribute & kBlinkAttribute) != 0) return true;
  return false;
}

}  // namespace

TextLook text_look_at(uint64_t tick) {
  // Both phases start on: the cursor shows on ticks 0 to 15 and hides on 16 to 31, blinking text
  // shows on 0 to 31.
  return {cursor_column(), cursor_row(), (tick / kCursorBlinkTicks) % 2 == 0,
          (tick / kTextBlinkTicks) % 2 == 0};
}

uint64_t next_blink_tick(uint64_t tick) {
  // Strictly after the given tick: 15 gives 16, and 16 gives 32.
  return (tick / kCursorBlinkTicks + 1) * kCursorBlinkTicks;
}

void ShownScreen::take(const TextLook& look_now) {
  mode = video_mode();
  pointer = mouse_pointer_shown();
  pointer_x = mouse_x();
  pointer_y = mouse_y();
  // Only the current mode's half is refreshed; the other goes stale, which differs() tolerates
  // because it compares the mode first.
  if (mode == kModeGraphics) {
    std::memcpy(dac, dac_entries(), sizeof dac);
  } else {
    std::memcpy(cells, console_cells(), sizeof cells);
    look = look_now;
  }
}

bool ShownScreen::differs(const TextLook& look_now) const {
  if (mode != video_mode() || pointer != mouse_pointer_shown()) return true;
  if (pointer && (pointer_x != mouse_x() || pointer_y != mouse_y())) return true;
  // Video memory is not compared, so new pixels alone return false here.
  if (mode == kModeGraphics) return std::memcmp(dac, dac_entries(), sizeof dac) != 0;
  // The cells are scanned only when the phase has flipped. Scanning the current ones is enough,
  // since the memcmp below catches cells that changed.
  const bool blink_shows = look_now.blink_on != look.blink_on && AnyCellBlinks(console_cells());
  return look_now.cursor_on != look.cursor_on || blink_shows ||
         look_now.cursor_column != look.cursor_column || look_now.cursor_row != look.cursor_row ||
         std::memcmp(cells, console_cells(), sizeof cells) != 0;
}

bool ShownScreen::text_differs() const {
  return mode != video_mode() || cursor_column() != look.cursor_column ||
         cursor_row() != look.cursor_row || std::memcmp(cells, console_cells(), sizeof cells) != 0;
}

}  // namespace dos
