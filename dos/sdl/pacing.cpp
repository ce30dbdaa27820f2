// The window's pacing plan for the display it is on.
#include "dos/sdl/pacing.h"

#include <cmath>

namespace dos {

PacingPlan plan_pacing(VsyncSetting setting, double display_hz, double frame_hz) {
  const bool known = display_hz > 0;
  const bool vsync =
      setting == VsyncSetting::kOn || (setting == VsyncSetting::kAuto && known && frame_hz > 0);
  const double hz = known ? display_hz : kAssumedDisplayHz;
  const bool every_frame = vsync && (frame_hz <= 0 || std::fabs(hz - frame_hz) <= kInStepHz);
  return {vsync, every_frame, 1000 / hz};
}

}  // namespace dos
