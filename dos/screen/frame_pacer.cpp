// A front end's present times.
#include "dos/screen/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace dos {
namespace {

constexpr double kReadySlackMs = 1;

}  // namespace

FramePacer::FramePacer(const PacingPlan& plan, double frame_ms)
    : plan_(plan), frame_ms_(frame_ms) {}

double FramePacer::refresh_ms() const { return plan_.vsync ? plan_.display_ms : frame_ms_; }

double FramePacer::frame_due(double now) {
  if (frame_ms_ <= 0) return now;
  // A frame due already goes out at once. One shown after the screen was
  // still, or when the program has fallen more than a frame behind its
  // clock, starts the clock again from now rather than hurrying to catch up.
  double due = next_due_;
  if (due < now - frame_ms_) due = now;
  next_due_ = due + frame_ms_;
  return due;
}

bool FramePacer::present_frame(double now) const {
  if (!plan_.vsync || plan_.every_frame || frame_ms_ <= 0) return true;
  if (last_blank_ < -1e17) return true;
  const double since = now - last_blank_;
  const double next_blank =
      last_blank_ + std::max(1.0, std::ceil(since / plan_.display_ms)) * plan_.display_ms;
  // A successor due within a millisecond after the blank cannot be ready for
  // it: this frame is then the newest that blank can show.
  return next_blank < next_due_ + kReadySlackMs;
}

bool FramePacer::still(double now) const { return now - last_present_ > refresh_ms(); }

void FramePacer::presented(double now) {
  last_present_ = now;
  if (plan_.vsync) last_blank_ = now;
}

}  // namespace dos
