// The headless front end: no window, keys from the key script only, and a
// machine clock that moves only when told to:
//   - delay(ms) moves it by ms;
//   - each shown frame moves it by one refresh period when paced;
//   - each kbhit that finds no key moves it by 1 ms;
//   - when the program waits for a key it moves forward to the next scripted
//     event's arrival.
// The program waits for a key when it blocks in getch, or when it has polled
// kbhit for 5 s of machine time without a frame shown or an event delivered.
// If the script then holds nothing more, the run ends with status 3 and one
// line on standard error saying so.
//
// Scripted events are delivered in order once the machine time reaches their
// arrival (checked on every kbhit, getch, delay and frame), so a key that has
// not arrived is not waiting in the queue.
#pragma once
#include <memory>
#include <vector>

#include "dos/front_end.h"
#include "dos/host/settings.h"

namespace dos {

inline constexpr uint64_t kHeadlessIdlePollMs = 5000;

// start.refresh_hz 0 runs unpaced: shown frames take no machine time. With
// echo_text_screen, a run that ends in the text console writes its last
// screen to standard output (printable ASCII, trailing blanks left out).
std::unique_ptr<FrontEnd> make_headless_front_end(FrontEndStart start,
                                                  bool echo_text_screen = false);

}  // namespace dos
