// The event trace file.
#include "dos/trace.h"

#include <cinttypes>
#include <cstdio>

#include "dos/clock.h"

namespace dos {
namespace {

// The open trace file, or null when the run is not traced.
std::FILE* g_trace = nullptr;

}  // namespace

bool trace_open(const std::string& path) {
  trace_close();
  g_trace = std::fopen(path.c_str(), "w");
  return g_trace != nullptr;
}

void trace_close() {
  if (g_trace == nullptr) return;
  std::fclose(g_trace);
  g_trace = nullptr;
}

bool trace_enabled() { return g_trace != nullptr; }

void trace_event(const char* name, int64_t value) {
  if (g_trace == nullptr) return;
  std::fprintf(g_trace, "%" PRIu64 " %s %" PRId64 "\n", machine_time_ms(), name, value);
}

void trace_event(const char* name, int64_t a, int64_t b) {
  if (g_trace == nullptr) return;
  std::fprintf(g_trace, "%" PRIu64 " %s %" PRId64 " %" PRId64 "\n", machine_time_ms(), name, a, b);
}

}  // namespace dos
