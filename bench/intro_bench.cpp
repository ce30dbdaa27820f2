// The intro against its raster floor, measured side by side: one step of
// the shadow phase (shadow and object passes, the band copy and clear) and
// the whole unpaced intro, each beside the replay of the very same writes as
// plain fills and copies (bench/frame_floor.h). Every benchmark sets up and
// tears down what it uses, so any order of running them measures the same.
#include <benchmark/benchmark.h>

#include "bench/frame_floor.h"
#include "bench/scene_setup.h"

namespace {

void Counters(benchmark::State& state, const FrameFloor& floor) {
  state.counters["spans"] = static_cast<double>(floor.spans());
  state.SetBytesProcessed(state.iterations() * floor.bytes());
}

void BM_IntroShadowStep(benchmark::State& state) {
  if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
  RunToShadowPhase();
  FrameFloor floor;
  floor.Record(ShadowStep);
  for (auto _ : state) {
    ShadowStep();
    benchmark::ClobberMemory();
  }
  Counters(state, floor);
  IntroEnd();
}
BENCHMARK(BM_IntroShadowStep);

void BM_IntroShadowStepFloor(benchmark::State& state) {
  if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
  RunToShadowPhase();
  FrameFloor floor;
  floor.Record(ShadowStep);
  for (auto _ : state) {
    floor.Replay();
    benchmark::ClobberMemory();
  }
  Counters(state, floor);
  IntroEnd();
}
BENCHMARK(BM_IntroShadowStepFloor);

void BM_WholeIntro(benchmark::State& state) {
  FrameFloor floor;
  for (auto _ : state) {
    state.PauseTiming();
    IntroEnd();
    if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
    state.ResumeTiming();
    RunWholeIntro();
  }
  IntroEnd();
  if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
  floor.Record(RunWholeIntro);
  Counters(state, floor);
  IntroEnd();
}
BENCHMARK(BM_WholeIntro)->Unit(benchmark::kMillisecond);

void BM_WholeIntroFloor(benchmark::State& state) {
  if (!IntroBegin()) state.SkipWithError("ZENTAR.3D not loaded");
  FrameFloor floor;
  floor.Record(RunWholeIntro);
  for (auto _ : state) {
    floor.Replay();
    benchmark::ClobberMemory();
  }
  Counters(state, floor);
  IntroEnd();
}
BENCHMARK(BM_WholeIntroFloor)->Unit(benchmark::kMillisecond);

}  // namespace
