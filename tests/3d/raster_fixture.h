// A frame of our own for the drawing tests, with guard bytes on both sides
// so that a write outside the frame's 64,000 bytes is seen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "3d/global/glib_low.h"
#include "3d/global/tri.h"

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

// A row's inclusive run of columns.
struct Span {
  int y, left, right;
};

inline PixelSet FromSpans(const std::vector<Span>& spans) {
  PixelSet out;
  for (const Span& s : spans) {
    for (int x = s.left; x <= s.right; ++x) out.insert({x, s.y});
  }
  return out;
}

class RasterTest : public ::testing::Test {
 protected:
  static constexpr int kGuard = 4096;
  static constexpr uint8_t kGuardByte = 0xA5;

  void SetUp() override {
    storage_.assign(kGuard + kFrameBytes + kGuard, kGuardByte);
    std::memset(storage_.data() + kGuard, 0, kFrameBytes);
    saved_frame_ = Frame;
    Frame = storage_.data() + kGuard;
    GSetClip(0, 0, kFrameWidth - 1, kFrameHeight - 1);
    ClipL = 0, ClipT = 0, ClipR = kFrameWidth - 1, ClipB = kFrameHeight - 1;
  }
  void TearDown() override {
    EXPECT_TRUE(GuardsIntact()) << "a write landed outside the frame";
    Frame = saved_frame_;
  }

  uint8_t At(int x, int y) const { return Frame[y * kFrameWidth + x]; }
  // Every pixel that is not 0.
  PixelSet Lit() const {
    PixelSet out;
    for (int i = 0; i < kFrameBytes; ++i) {
      if (Frame[i] != 0) out.insert({i % kFrameWidth, i / kFrameWidth});
    }
    return out;
  }
  void ClearFrame() { std::memset(Frame, 0, kFrameBytes); }
  bool GuardsIntact() const {
    for (int i = 0; i < kGuard; ++i) {
      if (storage_[i] != kGuardByte || storage_[kGuard + kFrameBytes + i] != kGuardByte) {
        return false;
      }
    }
    return true;
  }

 private:
  std::vector<uint8_t> storage_;
  uint8_t* saved_frame_ = nullptr;
};
