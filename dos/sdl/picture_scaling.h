// The window's picture scaled without a graphics processor: the PC's screen
// by whole multiples without filtering, then smoothly into the letter-boxed
// area, by the very rule SDL's software renderer applies to the two steps
// (its nearest stretch, then its bilinear stretch in the fixed point of its
// SSE2 code: positions in 16.16, weights of 7 bits), so the pixels are the
// ones it draws. SDL's own two steps at 3840 x 2160 stream the whole area
// through a scratch surface and blend it into the window's; here each
// output row that repeats the one above is copied, and within a row a pixel
// between two equal ones is that colour.
#pragma once
#include <cstdint>
#include <vector>

namespace dos {

class PictureScaling {
 public:
  // The picture (width x height, 0xAARRGGBB) scaled by scale_x x scale_y
  // without filtering, then smoothly to out_w x out_h pixels at out, rows
  // out_pitch pixels apart.
  void scale(const uint32_t* picture, int width, int height, int scale_x, int scale_y,
             uint32_t* out, int out_w, int out_h, int out_pitch);

 private:
  // Along one axis, for each output pixel: the picture's two pixels and the
  // weight of the second (of 128).
  struct Taps {
    std::vector<int> first, second, weight;
  };
  static void Plan(int picture, int scale, int out, Taps* taps);
  void Row(const uint32_t* picture, int width, int y0, int y1, int weight, uint32_t* out);

  int width_ = 0, height_ = 0, scale_x_ = 0, scale_y_ = 0, out_w_ = 0, out_h_ = 0;
  Taps across_, down_;
  // A pixel's channels blended down, two to a word (picture_scaling.cpp).
  struct Blended {
    uint64_t red_blue, alpha_green;
  };
  std::vector<Blended> blended_;  // a row of the picture blended down
  std::vector<uint32_t> flat_;    // the same row as colours
};

}  // namespace dos
