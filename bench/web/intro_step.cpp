// The intro step of bench/intro_bench.cpp, timed by a plain loop, for the
// WebAssembly build (Node runs it; Google Benchmark is not built there). It
// prints nanoseconds per step for the step and for its floor, the clear and
// copy of the same band.
#include <chrono>
#include <cstdio>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/files.h"
#include "zentar/zentar.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSecondsEach = 2.0;

// The shipped object and palette, and the intro brought to its shadow
// phase, the heaviest: two passes a step.
bool IntroInShadowPhase() {
  dos::set_data_dir("/data");
  AllocGraphicsBuf();
  LoadPalette("PALETTE.DAT");
  InitBufs(50, 8, 5000);
  AllocObjectBufTypes(0);
  if (Load3DObject("ZENTAR.3D", 0) != 1) return false;
  Do3D = 1;
  CurAction = 0;
  SetupAction();
  while (CurSubAction < 2) DoAction();
  return true;
}

void IntroStep() {
  DoAction();
  // Stay in the turn of the shadow phase rather than rising to the credits.
  if (CurSubAction == 3) {
    CurSubAction = 2;
    PassOnce = 0;
    FromV = 40;
  }
}

void Floor() {
  GCopyBuf(24 * 320, 48000);
  GFillBox(0, 24, 319, 174, 0);
}

// Nanoseconds a call, over batches until kSecondsEach have passed.
double Time(void (*step)()) {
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
  if (!IntroInShadowPhase()) {
    std::fprintf(stderr, "intro_step: the object did not load\n");
    return 1;
  }
  std::printf("intro_step_ns %.0f\n", Time(IntroStep));
  std::printf("floor_ns %.0f\n", Time(Floor));
  return 0;
}
