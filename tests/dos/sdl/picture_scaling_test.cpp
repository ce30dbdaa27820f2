// The window's software scaling gives the pixels SDL's software renderer
// draws for the same two steps (the picture by whole multiples into a
// target texture without filtering, then that texture smoothly into the
// area): every pixel, over a table of screens and window sizes, into a
// surface of the X server's format and of SDL's own.
#include "dos/sdl/picture_scaling.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace dos {
namespace {

struct Case {
  int width, height;     // the PC's screen
  int scale_x, scale_y;  // the whole multiples
  int out_w, out_h;      // the letter-boxed area
};

// Blocks of colours with single pixels between, as text and pictures have.
std::vector<uint32_t> Picture(int width, int height) {
  std::mt19937 random(width * 7 + height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t block = ((x / 5) * 31 + (y / 3) * 17) % 7;
      pixels[static_cast<size_t>(y) * width + x] =
          0xFF000000u | (random() % 4 == 0 ? random() & 0xFFFFFF : block * 0x243F6A);
    }
  return pixels;
}

// SDL's software renderer drawing the two steps into a surface.
std::vector<uint32_t> AsSdlDraws(const Case& c, const std::vector<uint32_t>& picture,
                                 Uint32 format) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.out_w, c.out_h, 32, format);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, c.width, c.height);
  SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
  SDL_Texture* target =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                        c.width * c.scale_x, c.height * c.scale_y);
  SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
  SDL_UpdateTexture(source, nullptr, picture.data(), c.width * 4);
  SDL_SetRenderTarget(renderer, target);
  SDL_RenderCopy(renderer, source, nullptr, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, target, nullptr, nullptr);
  std::vector<uint32_t> out(static_cast<size_t>(c.out_w) * c.out_h);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), c.out_w * 4);
  SDL_DestroyTexture(target);
  SDL_DestroyTexture(source);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return out;
}

class PictureScalingTest : public testing::TestWithParam<Case> {};

TEST_P(PictureScalingTest, EveryPixelIsTheSoftwareRenderersOwn) {
  const Case& c = GetParam();
  const std::vector<uint32_t> picture = Picture(c.width, c.height);
  std::vector<uint32_t> ours(static_cast<size_t>(c.out_w) * c.out_h);
  PictureScaling scaling;
  scaling.scale(picture.data(), c.width, c.height, c.scale_x, c.scale_y, ours.data(), c.out_w,
                c.out_h, c.out_w);
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    const std::vector<uint32_t> sdl = AsSdlDraws(c, picture, format);
    int wrong = 0;
    for (int y = 0; y < c.out_h && wrong < 5; ++y)
      for (int x = 0; x < c.out_w && wrong < 5; ++x) {
        const size_t i = static_cast<size_t>(y) * c.out_w + x;
        if ((ours[i] | 0xFF000000u) != (sdl[i] | 0xFF000000u)) {
          ADD_FAILURE() << SDL_GetPixelFormatName(format) << " pixel " << x << "," << y << std::hex
                        << ": " << ours[i] << " instead of " << sdl[i];
          ++wrong;
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureScalingTest,
    testing::Values(Case{320, 200, 9, 10, 2880, 2160},  // mode 13h at 3840 x 2160
                    Case{720, 400, 4, 5, 2880, 2160},   // text at 3840 x 2160
                    Case{320, 200, 2, 2, 640, 480},     // the default window
                    Case{720, 400, 1, 1, 640, 480},     // text smaller than itself
                    Case{320, 200, 3, 3, 1000, 750},    // a window resized by hand
                    Case{720, 400, 1, 1, 533, 400},     // narrower than the text
                    Case{320, 200, 5, 6, 1600, 1200},   // whole multiples only
                    Case{320, 200, 1, 1, 317, 203}));   // odd sizes about the picture's

// A picture drawn again in the same place is the same; another size is
// planned anew.
TEST(PictureScaling, ItsPlanFollowsTheSize) {
  const std::vector<uint32_t> picture = Picture(320, 200);
  PictureScaling scaling;
  std::vector<uint32_t> a(640 * 480), b(1000 * 750), again(640 * 480);
  scaling.scale(picture.data(), 320, 200, 2, 2, a.data(), 640, 480, 640);
  scaling.scale(picture.data(), 320, 200, 3, 3, b.data(), 1000, 750, 1000);
  scaling.scale(picture.data(), 320, 200, 2, 2, again.data(), 640, 480, 640);
  EXPECT_EQ(a, again);
}

}  // namespace
}  // namespace dos
