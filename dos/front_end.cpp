// The installed front end, and the machine's null front end used when none
// is: nothing shown, no keys, a machine clock, so that library code runs in
// unit tests without set-up.
#include "dos/front_end.h"

#include "dos/exit.h"

namespace dos {
namespace {

// The front end of the run; null when none is installed.
FrontEnd* g_front_end = nullptr;

// Polling this long without a frame shown is waiting for a key.
constexpr uint64_t kIdlePollMs = 5000;

class NullFrontEnd : public FrontEnd {
 public:
  void wait_for_key() override { exit_program(kExitScriptEnded); }
  void poll() override {
    ++now_ms_;
    if (now_ms_ - quiet_since_ms_ >= kIdlePollMs) exit_program(kExitScriptEnded);
  }
  void delay(unsigned milliseconds) override { now_ms_ += milliseconds; }
  uint64_t time_ms() override { return now_ms_; }
  void frame_shown() override { quiet_since_ms_ = now_ms_; }
  void mode_changed() override {}
  void finish(int) override {}

 private:
  uint64_t now_ms_ = 0;          // machine time
  uint64_t quiet_since_ms_ = 0;  // the last frame shown
};

}  // namespace

FrontEnd& null_front_end() {
  // Never destroyed: it may be called while the process exits.
  static FrontEnd* null = new NullFrontEnd;
  return *null;
}

void set_front_end(FrontEnd* front_end) { g_front_end = front_end; }

FrontEnd& front_end() { return g_front_end != nullptr ? *g_front_end : null_front_end(); }

}  // namespace dos
