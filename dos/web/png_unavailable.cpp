// The page writes no PNG files (no dumps, no recordings: its options leave
// them out); its screenshots are the canvas's own. The machine's PNG calls
// answer that they cannot.
#include <cerrno>

#include "dos/host/png_image.h"

namespace dos {

bool write_indexed_png(const std::string&, const uint8_t*, int, int, const DacEntry*, bool) {
  errno = ENOTSUP;
  return false;
}

bool write_rgb_png(const std::string&, const uint8_t*, int, int) {
  errno = ENOTSUP;
  return false;
}

}  // namespace dos
