// One unpaced step of the intro (shadow and object passes, the band copy and
// clear) beside its floor: clearing and copying the same 48,000-byte band.
#include <benchmark/benchmark.h>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/files.h"
#include "zentar/zentar.h"

namespace {

// The shipped object and palette, loaded once, and the intro brought to its
// shadow phase, the heaviest: two passes a step.
bool IntroInShadowPhase() {
  static bool ready = [] {
    dos::set_data_dir(ZENTAR_DATA_DIR);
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
  }();
  return ready;
}

void BM_IntroStep(benchmark::State& state) {
  if (!IntroInShadowPhase()) {
    state.SkipWithError("no object");
    return;
  }
  for (auto _ : state) {
    DoAction();
    // Stay in the turn of the shadow phase rather than rising to the credits.
    if (CurSubAction == 3) {
      CurSubAction = 2;
      PassOnce = 0;
      FromV = 40;
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 48000);
}
BENCHMARK(BM_IntroStep);

void BM_IntroStepFloor(benchmark::State& state) {
  if (!IntroInShadowPhase()) {
    state.SkipWithError("no object");
    return;
  }
  for (auto _ : state) {
    GCopyBuf(24 * 320, 48000);
    GFillBox(0, 24, 319, 174, 0);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 48000);
}
BENCHMARK(BM_IntroStepFloor);

}  // namespace
