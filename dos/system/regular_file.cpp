// Input files read whole, regular files only. Opening them without blocking
// is the platform's (dos/platform/).
#include "dos/system/regular_file.h"

#include <cstring>

#include "dos/platform/platform.h"

namespace dos {

bool read_regular_file(const std::string& path, size_t max_bytes, std::string* text,
                       std::string* reason, bool stop_at_nul, bool* stopped_at_nul) {
  if (stopped_at_nul != nullptr) *stopped_at_nul = false;
  // One byte more than the limit tells a file that is too large.
  std::string bytes;
  if (!platform::read_file_prefix(path, max_bytes + 1, &bytes, reason)) return false;
  const std::string::size_type nul = stop_at_nul ? bytes.find('\0') : std::string::npos;
  if (nul != std::string::npos) {
    bytes.resize(nul);
    if (stopped_at_nul != nullptr) *stopped_at_nul = true;
  } else if (bytes.size() > max_bytes) {
    *reason = "larger than " + std::to_string(max_bytes) + " bytes";
    return false;
  }
  *text = std::move(bytes);
  return true;
}

}  // namespace dos
