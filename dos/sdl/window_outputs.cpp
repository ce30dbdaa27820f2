// What the window writes besides its picture: the last text screen on
// standard output, and the names of its capture files (the pictures
// themselves are the shown screen's, dos/screen/draw.cpp).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/screen/console_text.h"
#include "dos/platform/platform.h"
#include "dos/sdl/window_parts.h"

namespace dos {
namespace {

constexpr int kMaxScreenshots = 9999;

}  // namespace

void write_text_screen(std::FILE* out, const Cell* cells, bool ansi) {
  const std::string text = console_text(cells, {TextCharacters::kUtf8, ansi, false});
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

std::string reserve_screenshot_path(const std::string& dir, std::string* reason) {
  return reserve_capture_path(dir, "png", reason);
}

std::string reserve_capture_path(const std::string& dir, const char* extension,
                                 std::string* reason) {
  const std::string where = dir.empty() ? std::string("the current directory") : dir;
  std::string why;
  // A directory asked for that is not there yet is made, as for recordings.
  if (!dir.empty()) {
    std::string error;
    if (!platform::make_folders(dir, &error))
      why = "cannot make the directory " + dir + ": " + error;
  }
  for (int n = 1; n <= kMaxScreenshots && why.empty(); ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "zentar-%04d.%s", n, extension);
    const std::string path = dir.empty() ? name : dir + "/" + name;
    const int fd = platform::open_output(path, platform::OutputOpen::kNew, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) why = "cannot create " + path + ": " + std::strerror(errno);
  }
  if (why.empty()) why = std::string("no free zentar-NNNN.") + extension + " in " + where;
  if (reason != nullptr) *reason = why;
  return "";
}

}  // namespace dos
