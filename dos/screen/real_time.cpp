// The real-time core's waits, polls and paced frames.
#include "dos/screen/real_time.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dos/keyboard.h"
#include "dos/screen/shown_screen.h"
#include "dos/vga.h"

namespace dos {
namespace {

// A poll that finds nothing to do twice in a row gives the host this long.
constexpr int kIdlePollMs = 1;
// The longest sleep of a wait with nothing due: a safety net, not a clock.
constexpr double kLongestSleepMs = 1000;
constexpr double kTickMs = 1000 / kAdapterRefreshHz;

}  // namespace

double RefreshClock::now_ms() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
      .count();
}

uint64_t RefreshClock::tick_at(double ms) const { return static_cast<uint64_t>(ms / kTickMs); }

double RefreshClock::tick_start_ms(uint64_t tick) const {
  return static_cast<double>(tick) * kTickMs;
}

TextLook RefreshClock::look_now() const { return text_look_at(tick_at(now_ms())); }

RealTimeStart self_blinking_start(double refresh_hz, ScriptCursor script) {
  RealTimeStart start;
  start.refresh_hz = refresh_hz;
  start.draws_blink = false;
  start.text_at_once = true;
  start.script = std::move(script);
  return start;
}

RealTimeFrontEnd::RealTimeFrontEnd(RealTimeStart start)
    : pacer_(start.pacing, start.refresh_hz > 0 ? 1000 / start.refresh_hz : 0),
      draws_blink_(start.draws_blink),
      text_at_once_(start.text_at_once),
      script_(std::move(start.script)) {}

void RealTimeFrontEnd::wait_for_key() {
  while (!key_waiting()) WaitUntil(HUGE_VAL, true);
}

void RealTimeFrontEnd::poll() {
  TakeInput(0);
  RefreshOnTick();
  if (!frame_since_poll_ && !key_waiting()) TakeInput(kIdlePollMs);
  frame_since_poll_ = false;
}

void RealTimeFrontEnd::delay(unsigned milliseconds) {
  if (milliseconds == 0) {
    TakeInput(0);
    return;
  }
  WaitUntil(now_ms() + milliseconds, false);
}

uint64_t RealTimeFrontEnd::time_ms() { return static_cast<uint64_t>(now_ms()); }

// Due on the program's clock (at once after a still screen); skipped for a
// newer one where the display's next blank would show that one instead.
void RealTimeFrontEnd::frame_shown() {
  TakeInput(0);
  const double due = pacer_.frame_due(now_ms());
  holding_ = true;
  if (due > now_ms()) WaitUntil(due, false);
  holding_ = false;
  refreshed_tick_ = clock_.tick_at(now_ms());
  if (pacer_.present_frame(now_ms()))
    present_now();
  else
    frame_pending_ = true;
  frame_since_poll_ = true;
}

void RealTimeFrontEnd::mode_changed() {
  present_now();
  refreshed_tick_ = clock_.tick_at(now_ms());
}

void RealTimeFrontEnd::present_now() {
  present();
  pacer_.presented(now_ms());
  redraw_owed_ = false;
  frame_pending_ = false;
}

void RealTimeFrontEnd::hold_last_screen() {
  script_.deliver_due(static_cast<uint64_t>(now_ms()));
  clear_key_queue();
  redraw_owed_ = true;
  int sleep_ms = 0;
  for (;;) {
    if (!take_input_at_last_screen(sleep_ms)) return;
    script_.deliver_due(static_cast<uint64_t>(now_ms()));
    if (key_waiting()) return;
    RefreshOnTick();
    sleep_ms = SleepMs(HUGE_VAL);
  }
}

void RealTimeFrontEnd::TakeInput(int timeout_ms) {
  take_input(timeout_ms);
  script_.deliver_due(static_cast<uint64_t>(now_ms()));
}

// Takes input and presents changes until deadline_ms (or, with until_key,
// until a key is waiting), sleeping in between.
void RealTimeFrontEnd::WaitUntil(double deadline_ms, bool until_key) {
  for (;;) {
    TakeInput(0);
    if (until_key && key_waiting()) return;
    if (now_ms() >= deadline_ms) return;
    RefreshOnTick();
    const int sleep_ms = SleepMs(deadline_ms);
    if (sleep_ms > 0) TakeInput(sleep_ms);
  }
}

// Presents a changed screen: on a new refresh tick, or at once when the
// screen was still for more than a refresh (a key typed at a field) or is
// text that goes out at once.
void RealTimeFrontEnd::RefreshOnTick() {
  if (holding_) return;
  const double now = now_ms();
  const uint64_t tick = clock_.tick_at(now);
  const bool at_once = pacer_.still(now) || (text_at_once_ && video_mode() != kModeGraphics);
  if (tick == refreshed_tick_ && !at_once) return;
  refreshed_tick_ = tick;
  if (Owed()) present_now();
}

bool RealTimeFrontEnd::Owed() { return redraw_owed_ || frame_pending_ || changed(); }

// When the picture may next change while the program waits: at the next
// refresh tick while a present is owed, at the cursor's next blink phase in
// text mode where the front end draws it (blinking characters change on the
// same ticks); otherwise only by input and the script's keys, which wake
// the wait themselves.
double RealTimeFrontEnd::NextChangeMs(double now) {
  const uint64_t tick = clock_.tick_at(now);
  if (!holding_ && Owed()) return clock_.tick_start_ms(tick + 1);
  if (!draws_blink_ || video_mode() == kModeGraphics) return now + kLongestSleepMs;
  return std::min(now + kLongestSleepMs, clock_.tick_start_ms(next_blink_tick(tick)));
}

// How long to sleep now: until the deadline, the next change or the
// script's next key, whichever comes first.
int RealTimeFrontEnd::SleepMs(double deadline_ms) {
  const double now = now_ms();
  double next = std::min(deadline_ms, NextChangeMs(now));
  next = std::min(next, static_cast<double>(script_.next_arrival_ms()));
  return static_cast<int>(std::max(0.0, std::ceil(next - now)));
}

}  // namespace dos
