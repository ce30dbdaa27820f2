// The clock services: both belong to the installed front end.
#include "dos/clock.h"

#include "dos/front_end.h"
#include "dos/trace.h"

namespace dos {

void delay(unsigned milliseconds) {
  trace_event("delay", milliseconds);
  front_end().delay(milliseconds);
}

uint64_t machine_time_ms() { return front_end().time_ms(); }

}  // namespace dos
