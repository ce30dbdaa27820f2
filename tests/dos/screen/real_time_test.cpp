// The real-time core through a front end of its own that only counts: how
// often the core takes input and for how long it would sleep, and what it
// presents. What is checked is what the core decides (a still screen is a
// sleep to the deadline, a frame after a still screen goes out at once, the
// blink's phases are presented where the front end draws them, a key ends a
// wait), never how long anything took.
#include <gtest/gtest.h>

#include <thread>

#include "dos/console.h"
#include "dos/host/key_script.h"
#include "dos/keyboard.h"
#include "dos/screen/real_time.h"
#include "dos/screen/shown_screen.h"
#include "dos/vga.h"

namespace dos {
namespace {

class CountingFrontEnd : public RealTimeFrontEnd {
 public:
  explicit CountingFrontEnd(RealTimeStart start) : RealTimeFrontEnd(std::move(start)) {
    present_now();
  }
  void finish(int) override {}
  void keep_last_screen() override { hold_last_screen(); }

  int sleeps = 0;  // take_input calls that may wait
  int presents = 0;
  int key_on_sleep = -1;  // the sleep (from 1) that a key comes in, if any
  int last_screen_ends_on_sleep = -1;
  bool draws_blink = true;

 private:
  void take_input(int timeout_ms) override {
    if (timeout_ms <= 0) return;
    ++sleeps;
    if (sleeps == key_on_sleep) {
      push_key('k');
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
  }
  bool take_input_at_last_screen(int timeout_ms) override {
    if (timeout_ms > 0 && sleeps + 1 == last_screen_ends_on_sleep) {
      ++sleeps;
      return false;  // the window closed meanwhile
    }
    take_input(timeout_ms);
    return true;
  }
  bool changed() override {
    return draws_blink ? shown_.differs(look_now()) : shown_.text_differs();
  }
  void present() override {
    ++presents;
    shown_.take(draws_blink ? look_now() : text_look_at(0));
  }

  ShownScreen shown_;
};

class RealTimeTest : public testing::Test {
 protected:
  void SetUp() override {
    vga_reset();
    console_reset();
    clear_key_queue();
    set_video_mode(kModeText);
  }
  void TearDown() override {
    clear_key_queue();
    console_reset();
    vga_reset();
  }
  // A front end as the terminal makes it: the host blinks the cursor, text
  // goes out at once.
  static RealTimeStart TerminalLike() {
    RealTimeStart start;
    start.draws_blink = false;
    start.text_at_once = true;
    return start;
  }
};

TEST_F(RealTimeTest, AStillScreenSleepsToTheDeadlineInOneSleep) {
  CountingFrontEnd front(TerminalLike());
  front.draws_blink = false;
  front.delay(120);
  EXPECT_EQ(front.sleeps, 1);
  EXPECT_EQ(front.presents, 1);  // the first screen only
}

TEST_F(RealTimeTest, AKeyEndsTheWaitForItAtOnce) {
  CountingFrontEnd front(TerminalLike());
  front.draws_blink = false;
  front.key_on_sleep = 1;
  front.wait_for_key();
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(front.sleeps, 1);
}

TEST_F(RealTimeTest, ChangedTextGoesOutAtOnceWhereItIsCheap) {
  CountingFrontEnd front(TerminalLike());
  front.draws_blink = false;
  cprintf("typed");
  front.poll();
  EXPECT_EQ(front.presents, 2);
  front.poll();  // nothing changed since
  EXPECT_EQ(front.presents, 2);
}

TEST_F(RealTimeTest, AFrameAfterAStillScreenIsPresentedWithoutWaiting) {
  CountingFrontEnd front(TerminalLike());
  front.draws_blink = false;
  set_video_mode(kModeGraphics);
  front.mode_changed();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const int sleeps = front.sleeps, presents = front.presents;
  front.frame_shown();
  EXPECT_EQ(front.sleeps, sleeps);
  EXPECT_EQ(front.presents, presents + 1);
  // The next one is due a refresh later: it waits for it.
  front.frame_shown();
  EXPECT_GT(front.sleeps, sleeps);
  EXPECT_EQ(front.presents, presents + 2);
}

TEST_F(RealTimeTest, TheCursorsBlinkIsPresentedOnItsPhasesOnly) {
  CountingFrontEnd front{RealTimeStart{}};
  // 600 ms hold two or three of the cursor's phases (16 refreshes, 229 ms,
  // each), and 42 refresh ticks: the core wakes for the phases, not the ticks.
  front.delay(600);
  EXPECT_GE(front.presents, 1 + 2);
  EXPECT_LE(front.presents, 1 + 3);
  EXPECT_LE(front.sleeps, 8);
}

TEST_F(RealTimeTest, AChangeIsPresentedOnTheNextTickNotTheCursorsNextPhase) {
  CountingFrontEnd front{RealTimeStart{}};
  cprintf("typed");  // within the refresh of the first present, most likely
  front.delay(60);   // well before the cursor's first phase change (229 ms)
  EXPECT_EQ(front.presents, 2);
}

TEST_F(RealTimeTest, TheKeyScriptsKeysArriveInRealTime) {
  KeyScript script;
  ASSERT_TRUE(parse_key_script("a{wait 50}b", &script, nullptr));
  RealTimeStart start = TerminalLike();
  start.script = ScriptCursor(std::move(script));
  CountingFrontEnd front(std::move(start));
  front.draws_blink = false;
  front.poll();
  EXPECT_EQ(key_queue_length(), 1u);
  EXPECT_EQ(getch(), 'a');
  front.wait_for_key();
  EXPECT_EQ(getch(), 'b');
}

TEST_F(RealTimeTest, TheLastScreenStaysUntilItsWaitEndsAndIgnoresUnreadKeys) {
  CountingFrontEnd front(TerminalLike());
  front.draws_blink = false;
  push_key('u');  // left unread by the program: not a key for the last screen
  front.last_screen_ends_on_sleep = 1;
  front.keep_last_screen();
  EXPECT_EQ(front.sleeps, 1);
  EXPECT_EQ(front.presents, 2);  // the last screen drawn anew
  EXPECT_FALSE(key_waiting());
}

}  // namespace
}  // namespace dos
