// The event tap of the trace: events go to the host's sink, if any.
#include "dos/trace.h"

#include "dos/clock.h"

namespace dos {
namespace {

// Where events go; null while the run is not traced.
TraceSink g_sink = nullptr;

}  // namespace

void set_trace_sink(TraceSink sink) { g_sink = sink; }

void trace_event(const char* name, int64_t value) {
  if (g_sink == nullptr) return;
  g_sink(machine_time_ms(), name, 1, &value);
}

void trace_event(const char* name, int64_t a, int64_t b) {
  if (g_sink == nullptr) return;
  const int64_t values[2] = {a, b};
  g_sink(machine_time_ms(), name, 2, values);
}

}  // namespace dos
