// When shown frames are presented: the plan for a display, and a simulated
// run of the intro's 361 frames on displays of several rates, where a present
// with vsync returns at the display's next vertical blank.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dos/sdl/pacing.h"

namespace dos {
namespace {

TEST(PacingPlan, FollowsTheDisplaysRate) {
  const struct {
    VsyncSetting setting;
    double display_hz, frame_hz;
    bool vsync, every_frame;
    double display_ms;
  } cases[] = {
      {VsyncSetting::kAuto, 0, 70, false, false, 1000 / 60.0},  // the display does not say
      {VsyncSetting::kAuto, 60, 70, true, false, 1000 / 60.0},
      {VsyncSetting::kAuto, 70, 70, true, true, 1000 / 70.0},
      {VsyncSetting::kAuto, 70.4, 70, true, true, 1000 / 70.4},  // within half a hertz
      {VsyncSetting::kAuto, 71, 70, true, false, 1000 / 71.0},
      {VsyncSetting::kAuto, 144, 70, true, false, 1000 / 144.0},
      {VsyncSetting::kAuto, 60, 0, false, false, 1000 / 60.0},  // unpaced
      {VsyncSetting::kOn, 0, 70, true, false, 1000 / 60.0},     // assumed 60 Hz
      {VsyncSetting::kOn, 60, 0, true, true, 1000 / 60.0},
      {VsyncSetting::kOff, 70, 70, false, false, 1000 / 70.0},
  };
  for (const auto& c : cases) {
    const PacingPlan plan = plan_pacing(c.setting, c.display_hz, c.frame_hz);
    EXPECT_EQ(plan.vsync, c.vsync) << c.display_hz << " " << c.frame_hz;
    EXPECT_EQ(plan.every_frame, c.every_frame) << c.display_hz << " " << c.frame_hz;
    EXPECT_NEAR(plan.display_ms, c.display_ms, 1e-9) << c.display_hz;
  }
}

// A run of frames on a display whose vertical blanks fall at phase + k x
// period; the program takes work_ms for each frame.
struct SimulatedRun {
  std::vector<int> shown;     // the frame each present showed
  std::vector<long> blanks;   // the blank each present returned at (vsync)
  std::vector<double> times;  // when each present returned
  double last_due = 0;
};

SimulatedRun Simulate(double display_hz, VsyncSetting setting, int frames, double work_ms,
                      double phase_ms) {
  const PacingPlan plan = plan_pacing(setting, display_hz, 70);
  FramePacer pacer(plan, 1000 / 70.0);
  SimulatedRun run;
  double now = 1000;
  for (int f = 0; f < frames; ++f) {
    const double due = pacer.frame_due(now);
    now = std::max(now, due);
    run.last_due = due;
    if (pacer.present_frame(now)) {
      if (plan.vsync) {
        const long blank = static_cast<long>(std::floor((now - phase_ms) / plan.display_ms)) + 1;
        now = phase_ms + blank * plan.display_ms;
        run.blanks.push_back(blank);
      }
      pacer.presented(now);
      run.shown.push_back(f);
      run.times.push_back(now);
    }
    now += work_ms;
  }
  // A last frame skipped for a successor that never came is presented on
  // the next blank by the window's redraw.
  if (run.shown.back() != frames - 1) {
    const long blank = static_cast<long>(std::floor((now - phase_ms) / plan.display_ms)) + 1;
    run.shown.push_back(frames - 1);
    run.blanks.push_back(blank);
    run.times.push_back(phase_ms + blank * plan.display_ms);
  }
  return run;
}

TEST(FramePacer, TheIntroKeepsItsPaceOnEveryDisplay) {
  constexpr int kFrames = 361;
  const struct {
    double display_hz;
    VsyncSetting setting;
    int min_shown, max_shown;
  } cases[] = {
      {0, VsyncSetting::kAuto, kFrames, kFrames},   // no vsync: every frame on its time
      {70, VsyncSetting::kAuto, kFrames, kFrames},  // in step: every frame on its blank
      {75, VsyncSetting::kAuto, kFrames, kFrames}, {144, VsyncSetting::kAuto, kFrames, kFrames},
      {60, VsyncSetting::kAuto, 308, 311},  // 6 of 7 frames
      {50, VsyncSetting::kAuto, 256, 260},  // 5 of 7
      {60, VsyncSetting::kOff, kFrames, kFrames},
  };
  for (const auto& c : cases)
    for (double phase : {0.0, 5.3, 11.9}) {
      SCOPED_TRACE(testing::Message() << c.display_hz << " Hz, phase " << phase);
      const SimulatedRun run = Simulate(c.display_hz, c.setting, kFrames, 1.5, phase);
      ASSERT_GE(run.shown.size(), static_cast<size_t>(c.min_shown));
      ASSERT_LE(run.shown.size(), static_cast<size_t>(c.max_shown));
      // The program's clock: 360 frame periods from the first frame to the last.
      EXPECT_NEAR(run.last_due - 1000, 360 * 1000 / 70.0, 1e-6);
      // The last frame is shown within a refresh of its due time.
      EXPECT_EQ(run.shown.back(), kFrames - 1);
      const bool vsync = c.display_hz > 0 && c.setting != VsyncSetting::kOff;
      EXPECT_LE(run.times.back() - run.last_due, vsync ? 1000 / c.display_hz + 1.5 : 1e-6);
      // Drops are spread: never two frames in a row, and with vsync no blank
      // between two presents goes without a new frame.
      for (size_t i = 1; i < run.shown.size(); ++i) {
        EXPECT_LE(run.shown[i] - run.shown[i - 1], 2) << "at frame " << run.shown[i];
        if (!run.blanks.empty() && c.display_hz < 70) {
          EXPECT_EQ(run.blanks[i] - run.blanks[i - 1], 1) << "at frame " << run.shown[i];
        }
      }
    }
}

TEST(FramePacer, AFrameAfterAStillScreenGoesOutAtOnce) {
  for (double display_hz : {0.0, 60.0, 70.0}) {
    SCOPED_TRACE(display_hz);
    FramePacer pacer(plan_pacing(VsyncSetting::kAuto, display_hz, 70), 1000 / 70.0);
    EXPECT_EQ(pacer.frame_due(500), 500);
    pacer.presented(500);
    // A key typed two seconds later: its frame is due at once.
    EXPECT_TRUE(pacer.still(2500));
    EXPECT_EQ(pacer.frame_due(2500), 2500);
    EXPECT_TRUE(pacer.present_frame(2500));
    pacer.presented(2501);
    // The next frame at once after it waits for the clock.
    EXPECT_FALSE(pacer.still(2503));
    EXPECT_NEAR(pacer.frame_due(2503), 2500 + 1000 / 70.0, 1e-9);
    // One that comes later than its due time is not held back.
    EXPECT_LE(pacer.frame_due(2540), 2540);
  }
}

}  // namespace
}  // namespace dos
