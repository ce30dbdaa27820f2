// The sixel and kitty images read back as a terminal reads them: every
// pixel the nearest PC pixel in the DAC's colour, at sizes that are no
// whole multiple of 320 x 200, whole and in bands.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"
#include "tests/dos/terminal/screen_model.h"
#include "tests/dos/terminal/sixel_reader.h"

using namespace dos::terminal;

namespace {

// A screen of many colours and edges: stripes, a diagonal, a few lone pixels.
struct Screen {
  std::vector<uint8_t> memory = std::vector<uint8_t>(dos::kVgaBytes);
  dos::DacEntry dac[256] = {};
  Screen() {
    for (int y = 0; y < dos::kVgaHeight; ++y)
      for (int x = 0; x < dos::kVgaWidth; ++x)
        memory[y * 320 + x] =
            static_cast<uint8_t>(x < y ? 200 + (x * 7 + y) % 50 : (x / 3 + y / 5) % 40);
    memory[0] = 255;
    memory[319] = 254;
    memory[199 * 320] = 253;
    for (int i = 0; i < 256; ++i)
      dac[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 5) % 64),
                static_cast<uint8_t>(63 - i % 64)};
  }
  // The colour index shown at pixel (x, y) of a w x h image.
  uint8_t at(int x, int y, int w, int h) const { return memory[(y * 200 / h) * 320 + x * 320 / w]; }
};

// A sixel image read as a terminal reads it: its pixels as colour
// registers (-1: not drawn), and the registers' colours in percent.
struct Sixel {
  int width = 0, height = 0;
  std::vector<int> pixels;
  std::vector<std::vector<int>> registers = std::vector<std::vector<int>>(256);
  bool ok = false;
};
Sixel ReadImage(const std::string& s) {
  Sixel image;
  SixelSink sink;
  sink.raster = [&](int width, int height) {
    image.width = width, image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, -1);
  };
  sink.colour = [&](int reg, int red, int green, int blue) {
    image.registers[reg] = {red, green, blue};
  };
  sink.pixel = [&](int x, int y, int reg) {
    image.pixels[static_cast<size_t>(y) * image.width + x] = reg;
    return true;
  };
  image.ok = ReadSixel(s, sink);
  return image;
}

int Percent(uint8_t dac_value) { return (dos::dac_to_8bit(dac_value) * 100 + 127) / 255; }

// Whether the image's pixel shows the DAC colour (in percent, as sixel
// gives colours) of the PC pixel it stands for.
bool ShowsColour(const Sixel& image, int x, int y, const dos::DacEntry& d) {
  const int reg = image.pixels[static_cast<size_t>(y) * image.width + x];
  return reg >= 0 && image.registers[reg] ==
                         std::vector<int>{Percent(d.red), Percent(d.green), Percent(d.blue)};
}

TEST(SixelImage, EveryPixelIsTheNearestPcPixelInItsDacColour) {
  const Screen screen;
  struct Case {
    int width, height, top, band;
  } cases[] = {
      {1040, 780, 0, 780},  // 104 x 39 cells of 10 x 20
      {320, 200, 0, 200},   // the screen as it is
      {203, 97, 0, 97},     // smaller than the screen, odd sizes
      {1040, 780, 60, 45},  // a band of rows, not a multiple of six
  };
  // Parts: the cells' rectangle only.
  const PixelRect parts[] = {{130, 60, 30, 40}, {1030, 760, 10, 20}, {0, 0, 1, 7}};
  for (const PixelRect& part : parts) {
    std::string out;
    append_sixel_part(screen.memory.data(), screen.dac, 1040, 780, part, &out);
    const Sixel image = ReadImage(out);
    ASSERT_TRUE(image.ok) << part.left;
    ASSERT_EQ(image.width, part.width);
    ASSERT_EQ(image.height, part.height);
    int wrong = 0;
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        if (!ShowsColour(image, x, y,
                         screen.dac[screen.at(part.left + x, part.top + y, 1040, 780)]))
          ++wrong;
    EXPECT_EQ(wrong, 0) << part.left << "," << part.top;
  }
  for (const Case& c : cases) {
    std::string out;
    append_sixel_image(screen.memory.data(), screen.dac, c.width, c.height, c.top, c.band, &out);
    const Sixel image = ReadImage(out);
    const std::string name =
        std::to_string(c.width) + "x" + std::to_string(c.height) + "+" + std::to_string(c.top);
    ASSERT_TRUE(image.ok) << name;
    ASSERT_EQ(image.width, c.width) << name;
    ASSERT_EQ(image.height, c.band) << name;
    int wrong = 0;
    for (int y = 0; y < c.band; ++y)
      for (int x = 0; x < c.width; ++x)
        if (!ShowsColour(image, x, y, screen.dac[screen.at(x, c.top + y, c.width, c.height)]))
          ++wrong;
    EXPECT_EQ(wrong, 0) << name;
  }
}

TEST(SixelImage, OneColourAcrossIsOneRepeatAndRegistersAreOnlyTheShownColours) {
  Screen screen;
  std::fill(screen.memory.begin(), screen.memory.end(), 9);
  std::string out;
  append_sixel_image(screen.memory.data(), screen.dac, 1040, 12, 0, 12, &out);
  // The colour stays chosen from one band to the next.
  EXPECT_EQ(out, "\x1bP0;1;0q\"1;1;1040;12#0;2;14;71;86#0!1040~-!1040~\x1b\\");
  out.clear();
  append_sixel_image(screen.memory.data(), screen.dac, 1040, 12, 12, 6, &out);
  EXPECT_EQ(out, "") << "a band outside the image";
}

// Kitty's keys (before the first ';') and the data of all chunks.
bool ReadKitty(const std::string& s, std::string* keys, std::string* base64) {
  size_t at = 0;
  bool more = true;
  while (more) {
    if (s.compare(at, 3, "\x1b_G") != 0) return false;
    const size_t semicolon = s.find(';', at), end = s.find("\x1b\\", at);
    if (semicolon == std::string::npos || end == std::string::npos || semicolon > end) return false;
    const std::string k = s.substr(at + 3, semicolon - at - 3);
    if (keys->empty()) *keys = k;
    if (base64->size() % 4 != 0 || end - semicolon - 1 > 4096) return false;
    *base64 += s.substr(semicolon + 1, end - semicolon - 1);
    more = k.find("m=1") != std::string::npos;
    at = end + 2;
  }
  return at == s.size();
}

TEST(KittyImage, AnIndexedPngAtTheCellsPixelsWholeOrAPartOverItsOwnCells) {
  const Screen screen;
  struct Case {
    int columns, rows, width, height;
    PixelRect part;
    KittyPlacement placement;
    std::string extra_keys;
  } cases[] = {
      {104, 39, 1040, 780, {0, 0, 1040, 780}, {}, ""},
      {40, 15, 320, 240, {0, 0, 320, 240}, {1, 0}, ",i=1"},
      {30, 10, 150, 100, {0, 0, 150, 100}, {}, ""},              // smaller than the screen
      {3, 2, 1040, 780, {130, 60, 30, 40}, {7, 3}, ",i=7,z=3"},  // three cells by two of 104 x 39
  };
  for (const Case& c : cases) {
    std::string out, keys, base64;
    std::vector<uint8_t> scratch;
    ASSERT_TRUE(append_kitty_part(screen.memory.data(), screen.dac, c.width, c.height, c.part,
                                  c.columns, c.rows, c.placement, &scratch, &out));
    ASSERT_TRUE(ReadKitty(out, &keys, &base64)) << c.columns;
    const int w = c.part.width, h = c.part.height;
    EXPECT_EQ(keys.substr(0, keys.rfind(",m=")), "a=T,f=100,c=" + std::to_string(c.columns) +
                                                     ",r=" + std::to_string(c.rows) + c.extra_keys +
                                                     ",C=1,q=2");
    int png_w = 0, png_h = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(DecodePng(FromBase64(base64), &png_w, &png_h, &rgb));
    ASSERT_EQ(png_w, w);
    ASSERT_EQ(png_h, h);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const dos::DacEntry& d =
            screen.dac[screen.at(c.part.left + x, c.part.top + y, c.width, c.height)];
        if (rgb[static_cast<size_t>(y) * w + x] != ShownColour(d, false)) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << c.columns << " x " << c.rows;
  }
  std::string out;
  std::vector<uint8_t> scratch;
  EXPECT_FALSE(append_kitty_part(screen.memory.data(), screen.dac, 100, 100, {90, 0, 20, 10}, 2, 1,
                                 {}, &scratch, &out))
      << "a part beyond the picture";
}

}  // namespace
