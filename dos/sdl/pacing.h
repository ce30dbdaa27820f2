// When the window presents the frames the program shows: its plan for the
// display (the pacer itself is the real-time core's, dos/screen/frame_pacer.h).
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
#include "dos/screen/frame_pacer.h"

namespace dos {

// A display within this much of the program's rate runs in step with it.
inline constexpr double kInStepHz = 0.5;
// The refresh assumed when vsync is asked for and the display does not say.
inline constexpr double kAssumedDisplayHz = 60;

// display_hz 0: the display does not say (as a virtual X server). Auto uses
// vsync when the display's rate is known; an unpaced run (frame_hz 0) never
// waits for it unless told to.
PacingPlan plan_pacing(VsyncSetting setting, double display_hz, double frame_hz);

}  // namespace dos
