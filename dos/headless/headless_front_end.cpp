// The headless front end and its machine clock.
#include <cmath>
#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/screen/console_text.h"
#include "dos/exit.h"
#include "dos/headless/headless.h"
#include "dos/host/front_end_registry.h"
#include "dos/keyboard.h"
#include "dos/system/report.h"
#include "dos/host/script_cursor.h"
#include "dos/transcript.h"
#include "dos/vga.h"

namespace dos {
namespace {

constexpr uint64_t kMicrosPerMs = 1000;
constexpr uint64_t kMicrosPerSecondTimesMilli = 1000000000ull;  // us per second x 1000

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(FrontEndStart start, bool echo_text_screen)
      : echo_text_screen_(echo_text_screen),
        script_(std::move(start.script)),
        refresh_millihertz_(start.refresh_hz > 0
                                ? static_cast<uint64_t>(std::llround(start.refresh_hz * 1000))
                                : 0) {}

  void wait_for_key() override {
    Deliver();
    while (!key_waiting()) AwaitNextEvent();
  }

  void poll() override {
    Deliver();
    if (key_waiting()) return;
    now_us_ += kMicrosPerMs;
    Deliver();
    if (key_waiting()) return;
    if (now_us_ - quiet_since_us_ >= kHeadlessIdlePollMs * kMicrosPerMs) AwaitNextEvent();
  }

  void delay(unsigned milliseconds) override {
    now_us_ += static_cast<uint64_t>(milliseconds) * kMicrosPerMs;
    Deliver();
  }

  uint64_t time_ms() override { return now_us_ / kMicrosPerMs; }

  void frame_shown() override {
    if (refresh_millihertz_ != 0) {
      // One refresh period, the fraction of a microsecond carried over, so
      // that 70 frames at 70 Hz are exactly one second.
      period_remainder_ += kMicrosPerSecondTimesMilli;
      now_us_ += period_remainder_ / refresh_millihertz_;
      period_remainder_ %= refresh_millihertz_;
    }
    quiet_since_us_ = now_us_;
    Deliver();
  }

  void mode_changed() override {}

  // A run that ends in the text console leaves its last screen on standard
  // output, so the farewell and the saved file's name can be read.
  void finish(int) override {
    // With --screen-reader the transcript said it already.
    if (!echo_text_screen_ || video_mode() != kModeText || transcript_on()) return;
    const std::string text = console_text(console_cells(), {TextCharacters::kAscii, false, false});
    write_standard_output(text);
  }

 private:
  // Queues every event whose arrival time has come.
  void Deliver() {
    if (script_.deliver_due(now_us_ / kMicrosPerMs) != 0) quiet_since_us_ = now_us_;
  }

  // The program waits for a key: move to the next event, or end the run.
  void AwaitNextEvent() {
    if (script_.finished()) {
      report("the key script ran out while the program waited for a key, at " +
             std::to_string(time_ms()) + " ms");
      exit_program(kExitScriptEnded);
    }
    const uint64_t arrival_us = script_.next_arrival_ms() * kMicrosPerMs;
    if (arrival_us > now_us_) now_us_ = arrival_us;
    Deliver();
  }

  bool echo_text_screen_;  // the last text screen goes to stdout
  ScriptCursor script_;
  uint64_t refresh_millihertz_;    // 0: unpaced
  uint64_t now_us_ = 0;            // machine time
  uint64_t period_remainder_ = 0;  // fraction of a microsecond, in 1/refresh_millihertz_
  uint64_t quiet_since_us_ = 0;    // last frame shown or event delivered
};

std::unique_ptr<FrontEnd> MakeForRun(const RunSettings&, FrontEndStart start) {
  return make_headless_front_end(std::move(start), true);
}

const FrontEndRegistration kRegistration({"headless", &MakeForRun});

}  // namespace

std::unique_ptr<FrontEnd> make_headless_front_end(FrontEndStart start, bool echo_text_screen) {
  return std::make_unique<HeadlessFrontEnd>(std::move(start), echo_text_screen);
}

}  // namespace dos
