// GTri's fill rate beside its floor: the very same pixels as plain spans,
// one memset a row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "bench/scene_setup.h"

namespace {

// A large triangle across the frame.
constexpr int32_t kTri[6] = {10, 5, 310, 60, 60, 195};

// Offsets from the start of Frame, not columns within a row, and both ends are inclusive: first
// 1610 and last 1612 make 3 pixels, hence the + 1 wherever a length is taken.
struct Span {
  int32_t first, last;
};

// The spans GTri fills for kTri, read back from the frame.
std::vector<Span> TriangleSpans(int64_t* pixels) {
  // Cleared to 0 first, so that a 9 found below can only come from this GTri call.
  std::memset(Frame, 0, kFrameBytes);
  GTri(kTri[0], kTri[1], kTri[2], kTri[3], kTri[4], kTri[5], 9);
  std::vector<Span> spans;
  *pixels = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    const uint8_t* row = Frame + y * kFrameWidth;
    const uint8_t* first = std::find(row, row + kFrameWidth, 9);
    // A row the triangle misses yields no span. Past this check the row holds at least one 9,
    // which is what stops the backward scan.
    if (first == row + kFrameWidth) continue;
    const uint8_t* last = row + kFrameWidth - 1;
    while (*last != 9) --last;
    spans.push_back({y * kFrameWidth + static_cast<int32_t>(first - row),
                     y * kFrameWidth + static_cast<int32_t>(last - row)});
    *pixels += last - first + 1;
  }
  return spans;
}

void BM_GTriLargeTriangle(benchmark::State& state) {
  SceneBegin();
  ClipL = 0;
  ClipT = 0;
  ClipR = 319;
  ClipB = 199;
  int64_t pixels = 0;
  // Run only for the pixel count, before timing starts; the spans are dropped.
  TriangleSpans(&pixels);
  int16_t colour = 0;
  for (auto _ : state) {
    GTri(kTri[0], kTri[1], kTri[2], kTri[3], kTri[4], kTri[5], colour++);
    benchmark::ClobberMemory();
  }
  // Items are pixels here and in the floor, so the two rates compare directly.
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels"] = static_cast<double>(pixels);
  SceneEnd();
}
BENCHMARK(BM_GTriLargeTriangle);

void BM_GTriLargeTriangleFloor(benchmark::State& state) {
  SceneBegin();
  ClipL = 0;
  ClipT = 0;
  ClipR = 319;
  ClipB = 199;
  int64_t pixels = 0;
  const std::vector<Span> spans = TriangleSpans(&pixels);
  uint8_t colour = 0;
  for (auto _ : state) {
    // The spans were found before the loop, so only the memsets are timed.
    for (const Span& s : spans) std::memset(Frame + s.first, colour, s.last - s.first + 1);
    ++colour;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["pixels"] = static_cast<double>(pixels);
  SceneEnd();
}
BENCHMARK(BM_GTriLargeTriangleFloor);

}  // namespace
