// Frame recording through the VGA's frame tap.
#include "dos/host/recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "dos/host/png_image.h"
#include "dos/report.h"
#include "dos/vga.h"

namespace dos {
namespace {

// The directory frames go to, and the last number used.
std::string g_dir;
unsigned long g_recorded = 0;
// After the first failure nothing more is recorded.
bool g_failed = false;

void RecordFrame(const uint8_t* memory, const DacEntry* dac) {
  if (g_failed) return;
  char name[32];
  std::snprintf(name, sizeof name, "%06lu.png", ++g_recorded);
  const std::string path = (std::filesystem::path(g_dir) / name).string();
  errno = 0;
  if (!write_indexed_png(path, memory, kVgaWidth, kVgaHeight, dac)) {
    const int error = errno;
    report_output_failure("cannot record frame " + path + ": " +
                          (error != 0 ? std::strerror(error) : "write error") +
                          "; recording stops");
    g_failed = true;
  }
}

}  // namespace

bool recorder_prepare(const std::string& dir, std::string* reason) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *reason = ec.message();
    return false;
  }
  return true;
}

void recorder_start(const std::string& dir) {
  g_dir = dir;
  g_recorded = 0;
  g_failed = false;
  set_frame_tap(dir.empty() ? nullptr : &RecordFrame);
}

void recorder_stop() { recorder_start(""); }

}  // namespace dos
