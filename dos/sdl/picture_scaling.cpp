// The window's picture scaled in software (picture_scaling.h).
#include "dos/sdl/picture_scaling.h"

#include <cstring>

namespace dos {
namespace {

constexpr int kOne = 1 << 16;   // 16.16 fixed point
constexpr int kWeightBits = 7;  // a weight's bits
constexpr int kWhole = 1 << kWeightBits;

// SDL's nearest stretch: which of `from` pixels the i-th of `to` takes.
std::vector<int> Nearest(int from, int to) {
  std::vector<int> at(static_cast<size_t>(to));
  const uint32_t step = (static_cast<uint32_t>(from) << 16) / static_cast<uint32_t>(to);
  uint32_t position = step / 2;
  for (int i = 0; i < to; ++i, position += step) at[i] = static_cast<int>(position >> 16);
  return at;
}

}  // namespace

// SDL's bilinear stretch of `from` pixels to `to`: the first output pixel's
// centre in the source, rounded as SDL rounds it; outputs before the first
// source pixel's centre take it alone, as do those past the last pair.
void PictureScaling::Plan(int picture, int scale, int out, Taps* taps) {
  const int from = picture * scale;
  const std::vector<int> nearest = Nearest(picture, from);
  const int step = static_cast<int>((static_cast<int64_t>(from) << 16) / out);
  int start = static_cast<int>((static_cast<int64_t>(step) * (kOne / 2) + 0x8000) >> 16);
  start -= kOne / 2;
  taps->first.assign(static_cast<size_t>(out), 0);
  taps->second.assign(static_cast<size_t>(out), 0);
  taps->weight.assign(static_cast<size_t>(out), 0);
  for (int i = 0; i < out; ++i) {
    const int position = start + i * step;
    int index0 = 0, index1 = 0, weight = 0;
    if (position >= 0 && static_cast<int>(static_cast<uint32_t>(position) >> 16) > from - 2) {
      index0 = index1 = from - 1;
    } else if (position >= 0) {
      index0 = static_cast<int>(static_cast<uint32_t>(position) >> 16);
      index1 = index0 + 1;
      weight = (position >> (16 - kWeightBits)) & (kWhole - 1);
    }
    taps->first[i] = nearest[index0];
    taps->second[i] = nearest[index1];
    // Two equal pixels give the one whatever the weight.
    taps->weight[i] = taps->first[i] == taps->second[i] ? 0 : weight;
  }
}

namespace {

// A pixel's channels two to a word, each in a 32-bit lane: red and blue,
// alpha and green. A lane holds a channel blended down (at most 128 x 255)
// and then across (at most 128 x 128 x 255) without reaching the next.
constexpr uint64_t kLanes = 0x000000FF000000FFull;
uint64_t RedBlue(uint32_t p) { return (static_cast<uint64_t>(p >> 16 & 0xFF) << 32) | (p & 0xFF); }
uint64_t AlphaGreen(uint32_t p) { return (static_cast<uint64_t>(p >> 24) << 32) | (p >> 8 & 0xFF); }
uint32_t Pack(uint64_t red_blue, uint64_t alpha_green) {
  return static_cast<uint32_t>(red_blue) | static_cast<uint32_t>(red_blue >> 16) |
         static_cast<uint32_t>(alpha_green) << 8 | static_cast<uint32_t>(alpha_green >> 8);
}

}  // namespace

// One output row: the picture's rows y0 and y1 blended by weight (of 128),
// then across.
void PictureScaling::Row(const uint32_t* picture, int width, int y0, int y1, int weight,
                         uint32_t* out) {
  const uint32_t* top = picture + static_cast<size_t>(y0) * width;
  const uint32_t* bottom = picture + static_cast<size_t>(y1) * width;
  const uint64_t keep = static_cast<uint64_t>(kWhole - weight),
                 take = static_cast<uint64_t>(weight);
  for (int x = 0; x < width; ++x) {
    Blended& b = blended_[x];
    b.red_blue = keep * RedBlue(top[x]) + take * RedBlue(bottom[x]);
    b.alpha_green = keep * AlphaGreen(top[x]) + take * AlphaGreen(bottom[x]);
    flat_[x] = Pack(b.red_blue >> kWeightBits & kLanes, b.alpha_green >> kWeightBits & kLanes);
  }
  for (int i = 0; i < out_w_; ++i) {
    const int w = across_.weight[i];
    if (w == 0) {
      out[i] = flat_[across_.first[i]];
      continue;
    }
    const Blended& a = blended_[across_.first[i]];
    const Blended& b = blended_[across_.second[i]];
    const uint64_t left = static_cast<uint64_t>(kWhole - w), right = static_cast<uint64_t>(w);
    out[i] = Pack((left * a.red_blue + right * b.red_blue) >> (2 * kWeightBits) & kLanes,
                  (left * a.alpha_green + right * b.alpha_green) >> (2 * kWeightBits) & kLanes);
  }
}

void PictureScaling::scale(const uint32_t* picture, int width, int height, int scale_x, int scale_y,
                           uint32_t* out, int out_w, int out_h, int out_pitch) {
  if (width <= 0 || height <= 0 || out_w <= 0 || out_h <= 0) return;
  if (width != width_ || scale_x != scale_x_ || out_w != out_w_) {
    Plan(width, scale_x, out_w, &across_);
    width_ = width, scale_x_ = scale_x, out_w_ = out_w;
  }
  if (height != height_ || scale_y != scale_y_ || out_h != out_h_) {
    Plan(height, scale_y, out_h, &down_);
    height_ = height, scale_y_ = scale_y, out_h_ = out_h;
  }
  blended_.resize(static_cast<size_t>(width));
  flat_.resize(static_cast<size_t>(width));
  for (int y = 0; y < out_h; ++y) {
    uint32_t* line = out + static_cast<size_t>(y) * out_pitch;
    const int y0 = down_.first[y], y1 = down_.second[y], weight = down_.weight[y];
    if (y > 0 && y0 == down_.first[y - 1] && y1 == down_.second[y - 1] &&
        weight == down_.weight[y - 1]) {
      std::memcpy(line, line - out_pitch, static_cast<size_t>(out_w) * sizeof(uint32_t));
      continue;
    }
    Row(picture, width, y0, y1, weight, line);
  }
}

}  // namespace dos
