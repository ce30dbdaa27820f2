// The machine's event trace: its services (keyboard, clock, VGA, the run's
// end) announce events here, and the host writes them (--trace FILE) one line
// per event, each starting with the machine time in milliseconds:
// "T mode N", "T show OFFSET LENGTH", "T delay MS", "T key CODE",
// "T exit STATUS". Nothing is done while no sink is installed.
#pragma once
#include <cstdint>

namespace dos {

// Where the events go: the machine time, the event's name and its one or two
// values (count is 1 or 2).
using TraceSink = void (*)(uint64_t time_ms, const char* name, int count, const int64_t* values);
// Installs the sink (null: none).
void set_trace_sink(TraceSink sink);
// "T NAME VALUE" and "T NAME A B".
void trace_event(const char* name, int64_t value);
void trace_event(const char* name, int64_t a, int64_t b);

}  // namespace dos
