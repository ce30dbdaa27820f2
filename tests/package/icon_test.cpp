// The icons drawn at build time: each size square, with an alpha channel, the
// emblem in the middle on a transparent background; the window's icon the
// same pixels as the 64-pixel file.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include ZENTAR_WINDOW_ICON_HEADER

namespace {

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t alpha(int x, int y) const { return pixels[(size_t(y) * width + x) * 4 + 3]; }
};

Rgba ReadRgba(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // Only a file that has an alpha channel of its own counts.
  if ((image.format & PNG_FORMAT_FLAG_ALPHA) == 0) {
    png_image_free(&image);
    return out;
  }
  image.format = PNG_FORMAT_RGBA;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return Rgba{};
  out.width = int(image.width);
  out.height = int(image.height);
  return out;
}

std::string IconPath(int size) {
  const std::string n = std::to_string(size);
  return std::string(ZENTAR_ICON_DIR) + "/" + n + "x" + n + "/apps/net.zentar.Zentar.png";
}

}  // namespace

TEST(Icon, EverySizeIsTheEmblemCentredOnTransparency) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const Rgba icon = ReadRgba(IconPath(size));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const int last = size - 1;
    EXPECT_EQ(icon.alpha(0, 0), 0);
    EXPECT_EQ(icon.alpha(last, 0), 0);
    EXPECT_EQ(icon.alpha(0, last), 0);
    EXPECT_EQ(icon.alpha(last, last), 0);
    // Enough of it is drawn, and the drawing's weight lies in the middle.
    double opaque = 0, weight = 0, cx = 0, cy = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const double a = icon.alpha(x, y) / 255.0;
        opaque += icon.alpha(x, y) == 255 ? 1 : 0;
        weight += a;
        cx += a * (x + 0.5);
        cy += a * (y + 0.5);
      }
    EXPECT_GT(opaque / (size * size), 0.2);
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(cx / weight, size / 2.0, size / 8.0);
    EXPECT_NEAR(cy / weight, size / 2.0, size / 8.0);
  }
}

TEST(Icon, TheWindowsIconIsTheSixtyFourPixelFile) {
  const Rgba icon = ReadRgba(IconPath(kWindowIconSize));
  ASSERT_EQ(icon.width, kWindowIconSize);
  ASSERT_EQ(sizeof kWindowIconRgba, icon.pixels.size());
  EXPECT_TRUE(std::equal(icon.pixels.begin(), icon.pixels.end(), kWindowIconRgba));
}
