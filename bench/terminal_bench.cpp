// Encoding one graphics frame for the terminal at 120 x 40 cells, in each
// of its kinds, beside the floor of every kind: turning the frame into RGBA
// pixels. frames_per_refresh above 1 means a frame is encoded within one
// 70 Hz refresh (14.3 ms).
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

namespace {

// The PNG a kitty image carries: its base64 chunks joined and decoded.
std::string KittyPng(const std::string& out) {
  std::string base64;
  for (size_t at = out.find(';'); at != std::string::npos; at = out.find(';', at)) {
    const size_t end = out.find("\x1b\\", at);
    base64 += out.substr(at + 1, end - at - 1);
    at = out.find("\x1b_G", end);
    if (at == std::string::npos) break;
    at = out.find(';', at);
  }
  std::string png;
  int bits = 0, value = 0;
  for (char c : base64) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(digits, c);
    if (c == '=' || p == nullptr) break;
    value = (value << 6) | static_cast<int>(p - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      png += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return png;
}

const CellArea& KittyArea() {
  static const CellArea area = picture_cells(kColumns, kRows, kCellW, kCellH, true);
  return area;
}

// The whole kitty frame at a zlib level (the argument): its PNG's bytes and
// the encode time.
void BM_KittyLevel(benchmark::State& state) {
  const Frame& frame = FormFrame();
  if (!frame.ok) return state.SkipWithError("no frame");
  const CellArea& area = KittyArea();
  std::vector<uint8_t> scratch;
  std::string out;
  for (auto _ : state) {
    out.clear();
    append_kitty_image(frame.memory.data(), frame.dac, area.columns, area.rows,
                       area.columns * kCellW, area.rows * kCellH, &scratch, &out,
                       static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["png_bytes"] = static_cast<double>(KittyPng(out).size());
}
BENCHMARK(BM_KittyLevel)->DenseRange(1, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

void WritePngBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void FlushNothing(png_structp) {}

// The floor: the very pixels as a PNG that libpng writes at zlib's level 9
// (its own choice of row filters), from the kitty frame's own PNG.
void BM_KittyLibpngLevel9(benchmark::State& state) {
  const Frame& frame = FormFrame();
  if (!frame.ok) return state.SkipWithError("no frame");
  const CellArea& area = KittyArea();
  std::vector<uint8_t> scratch;
  std::string out;
  append_kitty_image(frame.memory.data(), frame.dac, area.columns, area.rows, area.columns * kCellW,
                     area.rows * kCellH, &scratch, &out);
  const std::string ours = KittyPng(out);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, ours.data(), ours.size()))
    return state.SkipWithError("the kitty PNG does not read");
  image.format = PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image)), colours(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, colours.data()))
    return state.SkipWithError("the kitty PNG does not read");
  std::string written;
  for (auto _ : state) {
    written.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &written, WritePngBytes, FlushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(image.colormap_entries);
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]};
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < image.height; ++y)
      png_write_row(png, pixels.data() + static_cast<size_t>(y) * image.width);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(written.data());
  }
  Rate(state);
  state.counters["png_bytes"] = static_cast<double>(written.size());
}
BENCHMARK(BM_KittyLibpngLevel9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
