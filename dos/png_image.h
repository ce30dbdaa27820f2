// PNG files through libpng, for dumps, recorded frames and screenshots.
#pragma once
#include <cstdint>
#include <string>

#include "dos/vga.h"

namespace dos {

// An 8-bit indexed PNG of width x height pixels whose palette is the 256 DAC
// entries converted with dac_to_8bit. False with errno-style failure on error.
bool write_indexed_png(const std::string& path, const uint8_t* pixels, int width,
                       int height, const DacEntry* dac);
// A 24-bit RGB PNG (3 bytes a pixel, rows top first).
bool write_rgb_png(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace dos
