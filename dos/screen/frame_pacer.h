// When a real-time front end presents the frames the program shows.
//
// The program's own clock (70 Hz unless told otherwise) sets when each frame
// is due; where the display tells its refresh (the window with vsync), that
// sets when a present can be scanned out whole, and a frame whose successor
// falls due before the next blank is skipped, so the drops are spread evenly
// and nothing tears. A frame shown after the screen has been still for more
// than one refresh (a key typed in the form) is presented at once, not at
// the clock's next tick.
#pragma once

namespace dos {

struct PacingPlan {
  bool vsync;         // presents wait for the display's vertical blank
  bool every_frame;   // the display runs at the program's rate
  double display_ms;  // the display's refresh period the plan assumes
};

// The program's own clock alone: no vertical blank to wait for.
inline constexpr PacingPlan kProgramClockPacing{false, false, 0};

// The present times of one front end, in milliseconds of the run.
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
