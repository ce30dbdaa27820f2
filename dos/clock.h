// Time of the PC. The front end owns the clock: real time in the window, a
// machine clock that moves only when told to in the headless front end.
#pragma once
#include <cstdint>

namespace dos {

// Waits that many milliseconds; 0 returns at once. Traced as "delay MS".
void delay(unsigned milliseconds);
// Milliseconds since the run started, as the front end keeps them.
uint64_t machine_time_ms();

}  // namespace dos
