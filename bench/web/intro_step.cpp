// The intro's shadow step of bench/intro_bench.cpp and its floor (the replay
// of the very same writes as plain fills and copies), timed by a plain loop
// for the WebAssembly build: Node runs it, where Google Benchmark is not
// built. The set-up is the native benchmark's own (bench/scene_setup.h).
#include <chrono>
#include <cstdio>
#include <functional>

#include "bench/frame_floor.h"
#include "bench/scene_setup.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSecondsEach = 2.0;

// Nanoseconds a call, over batches until kSecondsEach have passed.
double Time(const std::function<void()>& step) {
  for (int i = 0; i < 20; ++i) step();
  long calls = 0;
  const Clock::time_point start = Clock::now();
  double seconds = 0;
  while (seconds < kSecondsEach) {
    for (int i = 0; i < 50; ++i) step();
    calls += 50;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return seconds * 1e9 / static_cast<double>(calls);
}

}  // namespace

int main() {
  if (!IntroBegin()) {
    std::fprintf(stderr, "intro_step: ZENTAR.3D not loaded\n");
    return 1;
  }
  RunToShadowPhase();
  FrameFloor floor;
  floor.Record(ShadowStep);
  std::printf("intro_step_ns %.0f\n", Time(ShadowStep));
  std::printf("floor_ns %.0f\n", Time([&floor] { floor.Replay(); }));
  IntroEnd();
  return 0;
}
