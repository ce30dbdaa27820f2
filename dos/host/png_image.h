// PNG files through libpng, for dumps, recorded frames and screenshots. The
// host's, not the machine's: the machine library needs only the C++
// standard library.
#pragma once
#include <cstdint>
#include <string>

#include "dos/vga.h"

namespace dos {

// Each file is whole or absent: written beside its name and renamed over
// it, flushed to disk first unless to_disk is false (recorded frames, which
// come many a second).
//
// An 8-bit indexed PNG of width x height pixels whose palette is the 256 DAC
// entries converted with dac_to_8bit. False with errno set on error.
bool write_indexed_png(const std::string& path, const uint8_t* pixels, int width, int height,
                       const DacEntry* dac, bool to_disk = true);
// A 24-bit RGB PNG (3 bytes a pixel, rows top first).
bool write_rgb_png(const std::string& path, const uint8_t* rgb, int width, int height);
// A 32-bit RGBA PNG (4 bytes a pixel, straight alpha, rows top first).
bool write_rgba_png(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace dos
