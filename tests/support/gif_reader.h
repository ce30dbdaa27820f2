// A GIF read back as its players show it: every frame composed onto the
// screen (frames are left in place), with its delay.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

struct Frame {
  int left, top, width, height;  // the rectangle stored
  bool local_palette;
  int delay_cs;
  std::vector<uint32_t> screen;  // the whole screen after it, 0xRRGGBB
};

struct Animation {
  int width = 0, height = 0;
  bool loops = false;
  std::vector<Frame> frames;
};

// False with a reason when the file is not a GIF giflib reads.
bool read_gif(const std::string& path, Animation* animation, std::string* error);

}  // namespace giftest
