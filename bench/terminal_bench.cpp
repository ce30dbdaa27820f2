// Encoding one graphics frame for the terminal at 120 x 40 cells, in each
// of its kinds, beside the floor of every kind: turning the frame into RGBA
// pixels. frames_per_refresh above 1 means a frame is encoded within one
// 70 Hz refresh (14.3 ms).
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"

namespace {

using namespace dos::terminal;

constexpr int kColumns = 120, kRows = 40;
// A common cell of a terminal font, in pixels.
constexpr int kCellW = 10, kCellH = 20;
constexpr double kRefreshHz = 70;

struct Frame {
  std::vector<uint8_t> memory;
  dos::DacEntry dac[256] = {};
  bool ok = false;
};

// The form with the emblem, as the program shows it: its frame dumped by a
// headless run, read back as video memory and colours.
const Frame& FormFrame() {
  static const Frame frame = [] {
    Frame f;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "zentar-terminal-bench";
    std::filesystem::create_directories(dir);
    const std::string command = "cd '" + dir.string() +
                                "' && '" ZENTAR_BINARY "' --headless --data-dir '" ZENTAR_DATA_DIR
                                "' --keys 'x{wait 300} ' --dump dump >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1) return f;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (dir / "dump" / "vga.png").string();
    if (!png_image_begin_read_from_file(&image, path.c_str())) return f;
    image.format = PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP;
    f.memory.resize(PNG_IMAGE_SIZE(image));
    std::vector<uint8_t> colours(PNG_IMAGE_COLORMAP_SIZE(image));
    if (image.width != dos::kVgaWidth || image.height != dos::kVgaHeight ||
        !png_image_finish_read(&image, nullptr, f.memory.data(), 0, colours.data()))
      return f;
    for (unsigned i = 0; i < image.colormap_entries && i < 256; ++i)
      f.dac[i] = {static_cast<uint8_t>(colours[3 * i] >> 2),
                  static_cast<uint8_t>(colours[3 * i + 1] >> 2),
                  static_cast<uint8_t>(colours[3 * i + 2] >> 2)};
    std::filesystem::remove_all(dir);
    f.ok = true;
    return f;
  }();
  return frame;
}

void Rate(benchmark::State& state) {
  state.counters["frames_per_refresh"] =
      benchmark::Counter(1 / kRefreshHz, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TerminalFloor(benchmark::State& state) {
  const Frame& frame = FormFrame();
  if (!frame.ok) return state.SkipWithError("no frame");
  std::vector<uint8_t> rgba(dos::kVgaBytes * 4);
  for (auto _ : state) {
    graphics_rgba(frame.memory.data(), frame.dac, rgba.data());
    benchmark::DoNotOptimize(rgba.data());
  }
  Rate(state);
}
BENCHMARK(BM_TerminalFloor)->UseRealTime();

// Symbols: the cells drawn and sent whole (a first frame, or one after a
// resize); arg 1 in 24-bit colour, 0 in 256.
void BM_TerminalSymbols(benchmark::State& state) {
  const Frame& frame = FormFrame();
  if (!frame.ok) return state.SkipWithError("no frame");
  const CellArea area = picture_cells(kColumns, kRows, 1, 2, false);
  std::vector<uint8_t> rgba(dos::kVgaBytes * 4);
  size_t bytes = 0;
  for (auto _ : state) {
    // A new encoder: it converts only what changed since its last picture.
    PictureEncoder encoder(Graphics::kSymbols, state.range(0) == 1);
    graphics_rgba(frame.memory.data(), frame.dac, rgba.data());
    CellScreen screen, shown;
    screen.reset(kColumns, kRows);
    encoder.draw_symbols(rgba.data(), area, &screen);
    std::string out;
    append_changes(screen, &shown, &out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalSymbols)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sixel (arg 0) or kitty (arg 1) images of the 4:3 area in 10 x 20 cells.
void BM_TerminalImage(benchmark::State& state) {
  const Frame& frame = FormFrame();
  if (!frame.ok) return state.SkipWithError("no frame");
  PictureEncoder encoder(state.range(0) == 0 ? Graphics::kSixel : Graphics::kKitty, true);
  const CellArea area = picture_cells(kColumns, kRows, kCellW, kCellH, true);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    encoder.append_image(frame.memory.data(), frame.dac, area, kCellW, kCellH, &out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// Sixel's costliest change: the form's list scrolled by a line of text
// (every text row of the picture's middle changed), drawn as a change over
// what was shown.
void BM_TerminalSixelScroll(benchmark::State& state) {
  const Frame& frame = FormFrame();
  if (!frame.ok) return state.SkipWithError("no frame");
  constexpr int kLine = 8, kFrom = 40, kTo = 180;
  std::vector<uint8_t> scrolled = frame.memory;
  for (int y = kFrom; y < kTo; ++y)
    std::copy_n(frame.memory.begin() + (y + kLine) * dos::kVgaWidth, dos::kVgaWidth,
                scrolled.begin() + y * dos::kVgaWidth);
  const CellArea area = picture_cells(kColumns, kRows, kCellW, kCellH, true);
  const int width = area.columns * kCellW, height = area.rows * kCellH;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    append_sixel_change(scrolled.data(), frame.memory.data(), frame.dac, width, height,
                        {0, 0, width, height}, &out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalSixelScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
