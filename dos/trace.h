// The machine's event trace (--trace FILE): one line per event, each starting
// with the machine time in milliseconds: "T mode N", "T show OFFSET LENGTH",
// "T delay MS", "T key CODE", "T exit STATUS". Written by the machine's own
// services; nothing is written while no trace file is open.
#pragma once
#include <cstdint>
#include <string>

namespace dos {

// Opens (truncates) the trace file; false when it cannot be written.
bool trace_open(const std::string& path);
// Flushes and closes the trace file, if one is open.
void trace_close();
bool trace_enabled();
// "T NAME VALUE" and "T NAME A B".
void trace_event(const char* name, int64_t value);
void trace_event(const char* name, int64_t a, int64_t b);

}  // namespace dos
