// The headless front end and its machine clock.
#include <cmath>
#include <cstdio>
#include <string>

#include "dos/headless/headless.h"
#include "dos/console.h"
#include "dos/keyboard.h"
#include "dos/vga.h"
#include "dos/run.h"

namespace dos {
namespace {

constexpr uint64_t kMicrosPerMs = 1000;
constexpr uint64_t kMicrosPerSecondTimesMilli = 1000000000ull;  // us per second x 1000

class HeadlessFrontEnd : public FrontEnd {
 public:
  HeadlessFrontEnd(std::vector<ScriptEvent> script, double refresh_hz, bool echo_text_screen)
      : echo_text_screen_(echo_text_screen),
        script_(std::move(script)),
        refresh_millihertz_(refresh_hz > 0 ? static_cast<uint64_t>(std::llround(refresh_hz * 1000)) : 0) {}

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
  // output, so the farewell and the saved file's name can be read: the rows
  // as plain text, trailing blanks and blank rows at the end left out.
  void finish(int) override {
    if (!echo_text_screen_ || video_mode() != kModeText) return;
    const Cell* cells = console_cells();
    std::string text;
    for (int row = 0; row < kConsoleRows; ++row) {
      std::string line;
      for (int column = 0; column < kConsoleColumns; ++column) {
        const uint8_t c = cells[row * kConsoleColumns + column].character;
        line += (c >= 32 && c < 127) ? static_cast<char>(c) : ' ';
      }
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
    }
    text.erase(text.find_last_not_of('\n') + 1);
    if (!text.empty()) std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }

 private:
  // Queues every event whose arrival time has come.
  void Deliver() {
    while (next_ < script_.size() && script_[next_].arrival_ms * kMicrosPerMs <= now_us_) {
      deliver_script_event(script_[next_++]);
      quiet_since_us_ = now_us_;
    }
  }

  // The program waits for a key: move to the next event, or end the run.
  void AwaitNextEvent() {
    if (next_ >= script_.size()) exit_program(kExitScriptEnded);
    uint64_t arrival_us = script_[next_].arrival_ms * kMicrosPerMs;
    if (arrival_us > now_us_) now_us_ = arrival_us;
    Deliver();
  }

  bool echo_text_screen_;            // the last text screen goes to stdout
  std::vector<ScriptEvent> script_;
  size_t next_ = 0;                  // the first event not yet delivered
  uint64_t refresh_millihertz_;      // 0: unpaced
  uint64_t now_us_ = 0;              // machine time
  uint64_t period_remainder_ = 0;    // fraction of a microsecond, in 1/refresh_millihertz_
  uint64_t quiet_since_us_ = 0;      // last frame shown or event delivered
};

}  // namespace

std::unique_ptr<FrontEnd> make_headless_front_end(std::vector<ScriptEvent> script,
                                                  double refresh_hz, bool echo_text_screen) {
  return std::make_unique<HeadlessFrontEnd>(std::move(script), refresh_hz, echo_text_screen);
}

}  // namespace dos
