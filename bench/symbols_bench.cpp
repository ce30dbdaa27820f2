// The terminal's symbols picture over the intro, as the terminal converts it
// (only the changed cells, on its own thread: dos/terminal/symbol_cells.h),
// beside libchafa drawing every frame whole, with its own thread pool (as the
// terminal did before) and on one thread. Each iteration converts the
// intro's frames and the form after them in turn; the times are the whole
// process's CPU (every thread's), and ms_per_frame is the figure a frame has
// 14.3 ms of at 70 Hz. Arguments: columns, rows of the picture's cells (the
// 4:3 area of a terminal of 120 x 40 and of 300 x 100 cells), 24-bit colour.
#include <benchmark/benchmark.h>
#include <chafa.h>
#include <string>
#include <vector>

#include "dos/terminal/symbol_cells.h"
#include "dos/vga.h"
#include "tests/support/recorded_frames.h"

namespace {

using dos::terminal::SymbolCells;
using Picture = RgbaPicture;

// The intro's frames and the form's first, as a headless run records them.
const std::vector<Picture>& IntroFrames() {
  static const std::vector<Picture> frames =
      recorded_frames(ZENTAR_BINARY, ZENTAR_DATA_DIR, "x{wait 9000}{Esc}{wait 100}");
  return frames;
}

void PerFrame(benchmark::State& state, size_t frames) {
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["ms_per_frame"] =
      benchmark::Counter(static_cast<double>(frames) * state.iterations() / 1000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// As the terminal converts them now.
void BM_SymbolsIntroChanged(benchmark::State& state) {
  const std::vector<Picture>& frames = IntroFrames();
  if (frames.empty()) return state.SkipWithError("no frames");
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  double converted = 0;
  for (auto _ : state) {
    SymbolCells cells(state.range(2) == 1);
    for (const Picture& frame : frames) {
      cells.draw(frame.data(), columns, rows);
      converted += cells.converted();
    }
  }
  PerFrame(state, frames.size());
  state.counters["cells_converted"] =
      converted / static_cast<double>(state.iterations() * frames.size());
}

// Every third frame drawn whole by libchafa with `threads` workers (0: its
// own pool, one a processor): each costs the same, whatever came before.
void WholeFrames(benchmark::State& state, int threads) {
  const std::vector<Picture>& frames = IntroFrames();
  if (frames.empty()) return state.SkipWithError("no frames");
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  size_t drawn = 0;
  for (auto _ : state) {
    chafa_set_n_threads(threads == 0 ? -1 : threads);
    for (size_t i = 0; i < frames.size(); i += 3, ++drawn)
      benchmark::DoNotOptimize(
          SymbolCells::whole_picture(frames[i].data(), columns, rows, state.range(2) == 1));
  }
  chafa_set_n_threads(1);
  PerFrame(state, drawn / state.iterations());
}

// The form (the recording's last frame) converted at once by a new
// converter: a first frame, or one after a resize.
void BM_SymbolsFormFirstFrame(benchmark::State& state) {
  const std::vector<Picture>& frames = IntroFrames();
  if (frames.empty()) return state.SkipWithError("no frames");
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  for (auto _ : state) {
    SymbolCells cells(state.range(2) == 1);
    cells.draw(frames.back().data(), columns, rows);
  }
  PerFrame(state, 1);
}

void BM_SymbolsIntroWholePool(benchmark::State& state) { WholeFrames(state, 0); }
void BM_SymbolsIntroWholeOneThread(benchmark::State& state) { WholeFrames(state, 1); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({107, 40, 1})->Args({267, 100, 1})->Args({107, 40, 0});
  b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);
}

BENCHMARK(BM_SymbolsIntroChanged)->Apply(Sizes);
BENCHMARK(BM_SymbolsFormFirstFrame)
    ->Args({107, 40, 1})
    ->Args({267, 100, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SymbolsIntroWholeOneThread)->Apply(Sizes);
BENCHMARK(BM_SymbolsIntroWholePool)->Apply(Sizes);

}  // namespace
