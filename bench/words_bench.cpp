// The record of the screen's words against the intro step without it, side
// by side in one run: the shadow step with the record empty (as the intro
// runs: the writer's only cost is one test a span) and with words kept on
// the screen below the view band through every step (each span is tested
// against the words' rows, the small triangles' stores too). The ratio of
// the second to the first is the record's cost; it should stay near 1.
#include <benchmark/benchmark.h>

#include "3d/global/glib_low.h"
#include "bench/scene_setup.h"
#include "dos/screen_words.h"

namespace {

constexpr int kTitleSection = 1;

void ShadowSteps(benchmark::State& state, bool words) {
  if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
  RunToShadowPhase();
  if (words) {
    // A caption under the band (rows 175 on are neither drawn nor cleared).
    DispText(20, 180, "Headquarters: Quorvale", kTitleSection, 0, 0);
    DispText(20, 190, "Net Sponser: Ravelock", kTitleSection, 0, 0);
    DispText(180, 190, "Program coding: Pelkin", kTitleSection, 0, 0);
  }
  for (auto _ : state) {
    ShadowStep();
    benchmark::ClobberMemory();
  }
  state.counters["words"] = static_cast<double>(dos::screen_words().size());
  IntroEnd();
}

void BM_IntroShadowStepNoWords(benchmark::State& state) { ShadowSteps(state, false); }
BENCHMARK(BM_IntroShadowStepNoWords);

void BM_IntroShadowStepWordsKept(benchmark::State& state) { ShadowSteps(state, true); }
BENCHMARK(BM_IntroShadowStepWordsKept);

}  // namespace
