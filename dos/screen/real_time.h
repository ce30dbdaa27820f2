// The real-time core: what every front end that shows the PC as it runs
// (the window, the terminal, the page, the door) has in common, without
// any of their libraries.
//
// Time is real. The core keeps the run's clock and the adapter's refresh
// ticks (70 Hz: the clock of the cursor's and the characters' blink and of
// redraws outside frames), paces the frames the program shows (FramePacer:
// due on the program's clock, at once after a still screen), and answers
// the machine's waits (getch, kbhit polling, delay): while the program
// waits it takes the host's input and presents what changed, on a refresh
// tick or at once when the screen was still; then it sleeps until the next
// moment the picture can change by itself (a blink phase, where the front
// end draws the blink; none otherwise), the key script's next key, or the
// host's next input. A still front end hardly wakes.
//
// How to write a front end on it: derive from RealTimeFrontEnd, pass
// RealTimeStart to its constructor, and give it
//   - take_input(timeout_ms): take what the host has for the PC (keys as
//     push_bios_key, the mouse through the driver, a resize, a signal),
//     waiting up to timeout_ms for the first of it to come (0: only what is
//     waiting now). May end the run (exit_program).
//   - changed(): whether the machine's screen differs from what was last
//     presented (ShownScreen::differs with look_now(), mostly).
//   - present(): show the machine's screen as it is now.
//   - finish(status): the front end's last word (FrontEnd::finish).
// The constructor ends by presenting the first screen (present_now()). A
// front end whose last screen stays (the window's farewell) also gives
// take_input_at_last_screen and calls hold_last_screen from keep_last_screen.
#pragma once
#include <chrono>
#include <cstdint>

#include "dos/front_end.h"
#include "dos/screen/frame_pacer.h"
#include "dos/screen/screen.h"
#include "dos/host/script_cursor.h"

namespace dos {

// The run's clock and the adapter's refresh ticks on it.
class RefreshClock {
 public:
  RefreshClock() : start_(std::chrono::steady_clock::now()) {}
  // Milliseconds since the run started.
  double now_ms() const;
  // The refresh tick (from 0) that holds the moment ms, and when one starts.
  uint64_t tick_at(double ms) const;
  double tick_start_ms(uint64_t tick) const;
  // The text screen's look now (the cursor's and the characters' blink phase).
  TextLook look_now() const;

 private:
  std::chrono::steady_clock::time_point start_;
};

struct RealTimeStart {
  double refresh_hz = 70;                   // the program's frames; 0 unpaced
  PacingPlan pacing = kProgramClockPacing;  // the display's vertical blank, where it has one
  // The front end draws the cursor's and the blinking characters' phases
  // (its picture changes on them). False where the host blinks them itself
  // (a terminal): nothing on the screen then changes by itself.
  bool draws_blink = true;
  // A changed text screen is presented as soon as it is seen, not on the
  // next refresh tick: where presenting it costs little and a busy host
  // takes only the newest (the terminal's writer).
  bool text_at_once = false;
  ScriptCursor script;  // the key script's keys, in real time beside the host's
};

// The start of a host that blinks the cursor and the blinking characters
// itself and takes a changed text screen at once: a terminal, a caller's.
RealTimeStart self_blinking_start(double refresh_hz, ScriptCursor script);

class RealTimeFrontEnd : public FrontEnd {
 public:
  explicit RealTimeFrontEnd(RealTimeStart start);

  // The machine's calls (FrontEnd).
  void wait_for_key() override;
  void poll() override;
  void delay(unsigned milliseconds) override;
  uint64_t time_ms() override;
  void frame_shown() override;
  void mode_changed() override;

 protected:
  // ---- What the front end gives ----
  virtual void take_input(int timeout_ms) = 0;
  virtual bool changed() = 0;
  virtual void present() = 0;
  // At the kept last screen: takes input as take_input does (waiting up to
  // timeout_ms), false once the wait is over (a key, the window closed).
  virtual bool take_input_at_last_screen(int timeout_ms) {
    take_input(timeout_ms);
    return true;
  }

  // ---- What the core gives it ----
  const RefreshClock& clock() const { return clock_; }
  double now_ms() const { return clock_.now_ms(); }
  TextLook look_now() const { return clock_.look_now(); }
  // Presents now, whatever changed.
  void present_now();
  // A redraw is owed (the host lost the picture): presented on the next
  // refresh tick the core looks at.
  void request_redraw() { redraw_owed_ = true; }
  // Waits with the last screen shown: presenting what changes, until a key
  // (typed, or the key script's next) or take_input_at_last_screen says the
  // wait is over. Keys the program left unread were typed for it, not for this.
  void hold_last_screen();

 private:
  void TakeInput(int timeout_ms);
  void WaitUntil(double deadline_ms, bool until_key);
  void RefreshOnTick();
  bool Owed();
  double NextChangeMs(double now);
  int SleepMs(double deadline_ms);

  RefreshClock clock_;
  FramePacer pacer_;
  bool draws_blink_;
  bool text_at_once_;
  ScriptCursor script_;
  uint64_t refreshed_tick_ = 0;    // the refresh tick of the last look at the screen
  bool redraw_owed_ = false;       // the host asks for a redraw
  bool frame_pending_ = false;     // a shown frame skipped for a newer one, not yet presented
  bool holding_ = false;           // a shown frame waits for its due time: no redraws
  bool frame_since_poll_ = false;  // a frame was shown since the last poll
};

}  // namespace dos
