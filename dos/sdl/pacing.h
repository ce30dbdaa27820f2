// When the window presents the frames the program shows.
//
// The program's own clock (70 Hz) sets when each frame is due; the display's
// refresh sets when a present can be scanned out whole. On a display at the
// program's rate every frame is presented on its vertical blank. On any other
// display each vertical blank shows the newest frame that is due by then: a
// frame whose successor falls due before the next blank is skipped, so the
// drops are spread evenly and nothing tears, and the program keeps its pace.
// A frame shown after the screen has been still for more than one refresh (a
// key typed in the form) is presented at once, not at the clock's next tick.
#pragma once
#include "dos/front_end_settings/window_settings.h"

namespace dos {

// A display within this much of the program's rate runs in step with it.
inline constexpr double kInStepHz = 0.5;
// The refresh assumed when vsync is asked for and the display does not say.
inline constexpr double kAssumedDisplayHz = 60;

struct PacingPlan {
  bool vsync;         // presents wait for the display's vertical blank
  bool every_frame;   // the display runs at the program's rate
  double display_ms;  // the display's refresh period the plan assumes
};

// display_hz 0: the display does not say (as a virtual X server). Auto uses
// vsync when the display's rate is known; an unpaced run (frame_hz 0) never
// waits for it unless told to.
PacingPlan plan_pacing(VsyncSetting setting, double display_hz, double frame_hz);

// The present times of one window, in milliseconds of the run.
class FramePacer {
 public:
  // frame_ms 0: unpaced, every frame presented at once.
  FramePacer(const PacingPlan& plan, double frame_ms);

  const PacingPlan& plan() const { return plan_; }

  // The program shows a frame at now: when to present it (now when it is
  // due already). Advances the program's clock by one frame.
  double frame_due(double now);
  // At a frame's due time: false when the next frame falls due before the
  // display's next vertical blank, which then shows that newer frame.
  bool present_frame(double now) const;
  // Whether a change outside the frames (text, palette, pointer) seen at now
  // is presented at once: the screen has been still for more than a refresh.
  bool still(double now) const;
  // A present returned at now.
  void presented(double now);

 private:
  double refresh_ms() const;

  PacingPlan plan_;
  double frame_ms_;
  double next_due_ = 0;  // when the program's next frame is due
  double last_present_ = -1e18;
  double last_blank_ = -1e18;  // a vertical blank: the end of a present with vsync
};

}  // namespace dos
