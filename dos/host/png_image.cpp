// PNG files through libpng.
#include "dos/host/png_image.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "dos/system/output_file.h"

namespace dos {
namespace {

// Writes rows of bytes_per_row bytes into the stream; the colour type and
// palette are set by the caller through prepare(png, info).
template <typename Prepare>
bool WritePngStream(std::FILE* file, const uint8_t* data, int height, int bytes_per_row,
                    Prepare prepare) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    errno = ENOMEM;
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[y] = const_cast<png_bytep>(data + static_cast<size_t>(y) * bytes_per_row);
  errno = 0;
  if (setjmp(png_jmpbuf(png))) {
    // The failed write's own errno (a full disk, the file-size limit) is kept.
    const int error = errno != 0 ? errno : EIO;
    png_destroy_write_struct(&png, &info);
    errno = error;
    return false;
  }
  png_init_io(png, file);
  prepare(png, info);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The file is whole or absent: written beside its name and renamed (a
// recorded frame is not flushed to disk one by one, to keep the pace).
template <typename Prepare>
bool WritePng(const std::string& path, const uint8_t* data, int width, int height,
              int bytes_per_row, Prepare prepare, bool to_disk = true) {
  if (data == nullptr || width <= 0 || height <= 0) {
    errno = EINVAL;
    return false;
  }
  return write_whole_file(
      path,
      [&](std::FILE* file) { return WritePngStream(file, data, height, bytes_per_row, prepare); },
      to_disk);
}

}  // namespace

bool write_indexed_png(const std::string& path, const uint8_t* pixels, int width, int height,
                       const DacEntry* dac, bool to_disk) {
  if (dac == nullptr) {
    errno = EINVAL;
    return false;
  }
  png_color palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] =
        png_color{dac_to_8bit(dac[i].red), dac_to_8bit(dac[i].green), dac_to_8bit(dac[i].blue)};
  return WritePng(
      path, pixels, width, height, width,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette, 256);
      },
      to_disk);
}

bool write_rgb_png(const std::string& path, const uint8_t* rgb, int width, int height) {
  // Rows are packed without padding: a width of 320 makes 960 bytes a row.
  return WritePng(path, rgb, width, height, width * 3, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  });
}

bool write_rgba_png(const std::string& path, const uint8_t* rgba, int width, int height) {
  return WritePng(path, rgba, width, height, width * 4, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  });
}

}  // namespace dos
