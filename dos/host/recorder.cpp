// Frame recording through the VGA's frame tap.
#include "dos/host/recorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dos/front_end.h"
#include "dos/host/gif_recording.h"
#include "dos/host/png_image.h"
#include "dos/platform/platform.h"
#include "dos/system/output_file.h"
#include "dos/system/report.h"
#include "dos/vga.h"

namespace dos {
namespace {

// The directory frames go to, and the last number used.
std::string g_dir;
unsigned long g_recorded = 0;
// After the first failure nothing more is recorded.
bool g_failed = false;
// The GIF of --gif, and the file it is written to beside its name.
std::unique_ptr<GifRecording> g_gif;
ReplacingFile g_gif_file;

// Needs g_gif set, which RecordFrame checks. The mask keeps the low six bits of each DAC
// component, so 0x7F counts as 63.
void RecordGifFrame(const uint8_t* memory, const DacEntry* dac) {
  GifColour palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {dac_to_8bit(dac[i].red & 63), dac_to_8bit(dac[i].green & 63),
                  dac_to_8bit(dac[i].blue & 63)};
  g_gif->add_picture(memory, palette, 256, static_cast<double>(front_end().time_ms()));
}

void RecordFrame(const uint8_t* memory, const DacEntry* dac) {
  if (g_gif != nullptr) RecordGifFrame(memory, dac);
  if (g_failed || g_dir.empty()) return;
  char name[32];
  std::snprintf(name, sizeof name, "%06lu.png", ++g_recorded);
  const std::string path = g_dir + (g_dir.back() == '/' ? "" : "/") + name;
  errno = 0;
  // Whole or absent, as every output: a full disk leaves no truncated frame.
  if (!write_indexed_png(path, memory, kVgaWidth, kVgaHeight, dac, false)) {
    const int error = errno;
    report_output_failure("cannot record frame " + path + ": " +
                          (error != 0 ? output_error_text(error) : "write error") +
                          "; recording stops");
    g_failed = true;
  }
}

}  // namespace

bool recorder_prepare(const std::string& dir, std::string* reason) {
  // UTF-8 names, made through the platform's own calls.
  return platform::make_folders(dir, reason);
}

bool recorder_prepare_gif(const std::string& path, std::string* reason) {
  if (!g_gif_file.open(path, reason)) return false;
  // The recording writes through a descriptor of its own; the file keeps
  // its own for the flush and the rename.
  const int fd = ::dup(g_gif_file.descriptor());
  auto gif = std::make_unique<GifRecording>();
  if (fd < 0) {
    *reason = std::strerror(errno);
  } else if (gif->open_descriptor(fd, kVgaWidth, kVgaHeight, reason)) {
    g_gif = std::move(gif);
    return true;
  }
  g_gif_file.abandon();
  return false;
}

void recorder_start(const std::string& dir) {
  g_dir = dir;
  g_recorded = 0;
  g_failed = false;
  // The tap depends on g_gif as well as dir, so recorder_prepare_gif has to run before this.
  set_frame_tap(dir.empty() && g_gif == nullptr ? nullptr : &RecordFrame);
}

bool recorder_finish_gif(double end_ms, std::string* reason, bool* nothing_shown) {
  *nothing_shown = false;
  if (g_gif == nullptr) return true;
  bool ok = g_gif->close(end_ms, reason);
  g_gif.reset();
  if (ok) {
    ok = g_gif_file.commit(reason);
  } else {
    g_gif_file.abandon();
    *nothing_shown = *reason == "nothing was shown";
  }
  set_frame_tap(g_dir.empty() ? nullptr : &RecordFrame);
  return ok;
}

void recorder_stop() {
  g_gif.reset();
  g_gif_file.abandon();
  recorder_start("");
}

}  // namespace dos
