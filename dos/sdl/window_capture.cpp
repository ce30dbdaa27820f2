// The window's GIF capture.
#include "dos/sdl/window_capture.h"

#include <cerrno>
#include <cstdio>

#include "dos/system/output_file.h"
#include "dos/platform/platform.h"
#include "dos/system/report.h"
#include "dos/sdl/window_parts.h"
#include "dos/vga.h"

namespace dos {
namespace {

// Removes a capture that could not be finished, the run's own file.
void Remove(const std::string& path) {
  platform::remove_file(path.c_str());
  forget_unfinished_file(path);
}

}  // namespace

bool WindowCapture::start(const std::string& dir, int mode, double now_ms) {
  dir_ = dir;
  std::string error;
  path_ = reserve_capture_path(dir, "gif", &error);
  if (path_.empty()) {
    report("cannot record the window: " + error);
    return false;
  }
  // The file is this run's until it is finished: a signal that ends the
  // process before then removes it.
  note_unfinished_file(path_);
  const bool graphics = mode == kModeGraphics;
  auto gif = std::make_unique<GifRecording>();
  const int fd = platform::open_output(path_, platform::OutputOpen::kEmptied);
  if (fd < 0) error = output_error_text(errno);
  if (fd < 0 || !gif->open_descriptor(fd, graphics ? kVgaWidth : kTextWidth,
                                      graphics ? kVgaHeight : kTextHeight, &error)) {
    Remove(path_);
    report("cannot record the window into " + path_ + ": " + error);
    return false;
  }
  gif_ = std::move(gif);
  mode_ = mode;
  started_ms_ = now_ms;
  report("recording the window into " + path_ + " (Ctrl+Alt+F5 or Ctrl+Shift+F5 stops)");
  return true;
}

void WindowCapture::add(int mode, const uint8_t* pixels, const GifColour* palette, int colours,
                        double now_ms) {
  if (gif_ == nullptr) return;
  if (mode != mode_) {
    stop(now_ms);
    if (!start(dir_, mode, now_ms)) return;
  }
  gif_->add_picture(pixels, palette, colours, now_ms);
}

void WindowCapture::stop(double now_ms) {
  if (gif_ == nullptr) return;
  std::string error;
  const bool ok = gif_->close(now_ms, &error);
  const size_t frames = gif_->frames_written();
  gif_.reset();
  if (ok) {
    forget_unfinished_file(path_);
    char summary[64];
    std::snprintf(summary, sizeof summary, " (%zu %s, %.1f s)", frames,
                  frames == 1 ? "frame" : "frames", (now_ms - started_ms_) / 1000);
    report("saved the recording as " + path_ + summary);
  } else {
    Remove(path_);
    report("could not save the recording " + path_ + ": " + error);
  }
}

}  // namespace dos
