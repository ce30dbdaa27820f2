// make_icon: the program's icon, the form's emblem drawn by the program's own
// renderer, on a transparent background.
//
//   make_icon DATA_DIR ICON_NAME OUT_DIR WINDOW_ICON_HEADER [SIZE...]
//
// Writes OUT_DIR/NxN/apps/ICON_NAME.png for N = 16, 32, 48, 64, 128, 256
// (or the sizes given: the web page's 192 and 512) and the window's icon
// (64 x 64) as a C++ header of RGBA bytes.
//
// The emblem is drawn as the form draws it (the same view window, camera,
// light, palette and object), only with more pixels: the view window is
// scaled up and drawn tile by tile through the 320 x 200 frame. Each icon
// size averages those pixels down, with the VGA's tall pixels (320 x 200
// shown as 4:3) made square.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "3d/global/xyz.h"
#include "dos/system/data_files.h"
#include "dos/host/png_image.h"
#include "dos/vga.h"
#include "zentar/zentar.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kBackground = 0;
// Height of a VGA pixel over its width when 320 x 200 fills a 4:3 screen.
constexpr double kPixelAspect = 1.2;
// Drawn pixels per frame pixel for the final picture.
constexpr int kFineScale = 8;
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 64;

// A picture of palette indexes covering a rectangle of a scaled-up frame.
struct Canvas {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Draws the emblem with the frame scaled by `scale`, the rectangle at
// (left, top) of width x height of that scaled frame, one frame-sized tile
// at a time.
Canvas Draw(int scale, int left, int top, int width, int height) {
  Canvas canvas{left, top, width, height, std::vector<uint8_t>(size_t(width) * height)};
  for (int ty = top; ty < top + height; ty += kFrameHeight) {
    for (int tx = left; tx < left + width; tx += kFrameWidth) {
      SetView(0, 0, kFrameWidth - 1, kFrameHeight - 1);  // the clip: the whole tile
      PCL = double(kEmblemLeft) * scale - tx;
      PCR = double(kEmblemRight) * scale - tx;
      PCT = double(kEmblemTop) * scale - ty;
      PCB = double(kEmblemBottom) * scale - ty;
      Init3D();
      GFillBox(0, 0, kFrameWidth - 1, kFrameHeight - 1, kBackground);
      PlaceEmblemCamera();
      DispObject(0, 2);
      for (int y = 0; y < kFrameHeight && ty + y < top + height; ++y)
        for (int x = 0; x < kFrameWidth && tx + x < left + width; ++x)
          canvas.pixels[size_t(ty + y - top) * width + (tx + x - left)] =
              Frame[y * kFrameWidth + x];
    }
  }
  return canvas;
}

struct Box {
  int left, top, right, bottom;  // inclusive
  bool empty() const { return right < left; }
};

Box Drawn(const Canvas& c) {
  Box b{c.width, c.height, -1, -1};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.at(x, y) != kBackground) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Averages the drawn pixels into a size x size RGBA picture, the emblem
// centred with a small margin. Colours are averaged weighted by coverage, so
// the edges fade out instead of darkening.
std::vector<uint8_t> Icon(const Canvas& c, const Box& b, int size) {
  const dos::DacEntry* dac = dos::dac_entries();
  const double w = b.right - b.left + 1;
  const double h = (b.bottom - b.top + 1) * kPixelAspect;
  const double side = std::max(w, h) * 1.0625;  // a margin of 1/32 each side
  const double unit = side / size;              // canvas widths per icon pixel
  const double x0 = b.left + w / 2 - side / 2;
  const double y0 = (b.top * kPixelAspect) + h / 2 - side / 2;
  std::vector<double> sum(size_t(size) * size * 4, 0.0);
  std::vector<double> count(size_t(size) * size, 0.0);
  for (int y = 0; y < c.height; ++y) {
    const int iy = int(((y + 0.5) * kPixelAspect - y0) / unit);
    if (iy < 0 || iy >= size) continue;
    for (int x = 0; x < c.width; ++x) {
      const int ix = int(((x + 0.5) - x0) / unit);
      if (ix < 0 || ix >= size) continue;
      const size_t i = size_t(iy) * size + ix;
      count[i] += 1;
      const uint8_t index = c.at(x, y);
      if (index == kBackground) continue;
      const dos::DacEntry& e = dac[index];
      sum[i * 4 + 0] += dos::dac_to_8bit(e.red);
      sum[i * 4 + 1] += dos::dac_to_8bit(e.green);
      sum[i * 4 + 2] += dos::dac_to_8bit(e.blue);
      sum[i * 4 + 3] += 1;
    }
  }
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  for (size_t i = 0; i < count.size(); ++i) {
    const double covered = sum[i * 4 + 3];
    if (covered == 0 || count[i] == 0) continue;
    for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = uint8_t(sum[i * 4 + k] / covered + 0.5);
    rgba[i * 4 + 3] = uint8_t(255 * covered / count[i] + 0.5);
  }
  return rgba;
}

bool WriteHeader(const fs::path& path, const std::vector<uint8_t>& rgba, int size) {
  std::ofstream out(path, std::ios::binary);
  out << "// Made by make_icon from the emblem: the window's icon, " << size << " x " << size
      << " RGBA.\n#pragma once\n#include <cstdint>\n\n"
      << "inline constexpr int kWindowIconSize = " << size << ";\n"
      << "inline constexpr uint8_t kWindowIconRgba[] = {";
  for (size_t i = 0; i < rgba.size(); ++i)
    out << (i % 16 == 0 ? "\n    " : " ") << int(rgba[i]) << ",";
  out << "\n};\n";
  return bool(out.flush());
}

int16_t Report(const char* a, const char* b) {
  std::fprintf(stderr, "make_icon: %s %s\n", a, b);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
  if (argc > 5) sizes.clear();
  for (int i = 5; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) argc = 0;  // refused below
    sizes.push_back(size);
  }
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: make_icon DATA_DIR ICON_NAME OUT_DIR WINDOW_ICON_HEADER [SIZE...]\n");
    return 2;
  }
  const std::string name = argv[2];
  const fs::path out = argv[3];
  dos::set_data_dir(argv[1]);
  SetBufReport(Report);
  AllocGraphicsBuf();
  GSetMode(19);
  LoadPalette("PALETTE.DAT");
  InitBufs(50, 8, 5000);
  AllocObjectBufTypes(0);
  if (Frame == nullptr || Load3DObject("ZENTAR.3D", 0) != 1) {
    std::fprintf(stderr, "make_icon: ZENTAR.3D not loaded from %s\n", argv[1]);
    return 1;
  }
  CurAction = 1;  // the form

  // Where the emblem lies, found at the frame's own scale over a wide area,
  // then drawn finely over that place.
  const Canvas rough = Draw(1, -kFrameWidth, -kFrameHeight, 3 * kFrameWidth, 3 * kFrameHeight);
  const Box r = Drawn(rough);
  if (r.empty()) {
    std::fprintf(stderr, "make_icon: the emblem draws nothing\n");
    return 1;
  }
  const int margin = 2;
  const Canvas fine = Draw(kFineScale, (rough.left + r.left - margin) * kFineScale,
                           (rough.top + r.top - margin) * kFineScale,
                           (r.right - r.left + 1 + 2 * margin) * kFineScale,
                           (r.bottom - r.top + 1 + 2 * margin) * kFineScale);
  const Box b = Drawn(fine);

  for (int size : sizes) {
    const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / (name + ".png");
    const std::vector<uint8_t> rgba = Icon(fine, b, size);
    if (ec || !dos::write_rgba_png(file, rgba.data(), size, size)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  if (!WriteHeader(argv[4], Icon(fine, b, kWindowIconSize), kWindowIconSize)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
    return 1;
  }
  UninitBufs();
  FreeGraphicsBuf();
  return 0;
}
