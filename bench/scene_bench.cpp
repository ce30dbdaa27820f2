// The cost of drawing the object: the shipped one on the form and in the
// intro, generated ones of growing size (the depth order must grow as
// n log n), and the floor of an intro frame, the bytes that are cleared and
// copied anyway.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "bench/scene_setup.h"
#include "zentar/zentar.h"

namespace {

void FormCamera() {
  CurAction = kFormAction;
  SetView(70, -19, 248, 73);
  Init3D();
  CalcPosition(70, 20, 1.5, &From);
  Light = {-0.6, 0.3, 0.2};
}

void IntroCamera() {
  CurAction = kIntroAction;
  SetView(0, 24, 319, 174);
  Init3D();
  CalcPosition(90, 40, 4, &From);
  CalcPosition(87, 50, 1.994, &Light);
}

void BM_FrameFloor(benchmark::State& state) {
  // Clearing the intro's band and copying it out: what every frame costs.
  SceneBegin();
  std::vector<uint8_t> screen(kFrameBytes);
  for (auto _ : state) {
    GFillBox(0, 24, 319, 174, 0);
    std::memcpy(screen.data() + 24 * kFrameWidth, Frame + 24 * kFrameWidth, 150 * kFrameWidth);
    benchmark::DoNotOptimize(screen.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 151 * kFrameWidth * 2);
  SceneEnd();
}
BENCHMARK(BM_FrameFloor);

void BM_DispObjectShippedForm(benchmark::State& state) {
  SceneBegin();
  if (!LoadShippedObject()) state.SkipWithError("ZENTAR.3D not loaded");
  FormCamera();
  for (auto _ : state) {
    GFillBox(0, 0, 319, 199, 0);
    DispObject(0, 2);
  }
  SceneEnd();
}
BENCHMARK(BM_DispObjectShippedForm);

void BM_DispObjectShippedIntroWithShadow(benchmark::State& state) {
  // A frame of intro phase 2: the shadow pass sorts, the object pass reuses.
  SceneBegin();
  if (!LoadShippedObject()) state.SkipWithError("ZENTAR.3D not loaded");
  IntroCamera();
  CurSubAction = kShadowTurnPhase;
  for (auto _ : state) {
    GFillBox(0, 24, 319, 174, 0);
    DispObject(1, 2);
    DispObject(0, 2);
  }
  CurSubAction = kApproachPhase;
  SceneEnd();
}
BENCHMARK(BM_DispObjectShippedIntroWithShadow);

void BM_DispObjectGrid(benchmark::State& state) {
  SceneBegin();
  const int faces = MakeGridObject(static_cast<int>(state.range(0)));
  IntroCamera();
  CurSubAction = kApproachPhase;
  for (auto _ : state) {
    GFillBox(0, 24, 319, 174, 0);
    DispObject(0, 2);
  }
  state.SetComplexityN(faces);
  state.counters["faces"] = faces;
  SceneEnd();
}
// The largest object needs the arena beyond conventional memory (about 0.9 MB).
BENCHMARK(BM_DispObjectGrid)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(25000)
    ->Complexity(benchmark::oNLogN);

}  // namespace
