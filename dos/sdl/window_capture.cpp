// The window's GIF capture.
#include "dos/sdl/window_capture.h"

#include <unistd.h>

#include <cstdio>

#include "dos/report.h"
#include "dos/sdl/window_parts.h"
#include "dos/vga.h"

namespace dos {

// Records screens into a GIF from start() through add() to stop(), with a non-null gif_ meaning
// that a recording is running. Reserving the path creates the file, so a failed open or close
// unlinks it. gif_ is set only after the open succeeds, and a failed start stores no half-made
// recording.
bool WindowCapture::start(const std::string& dir, int mode, double now_ms) {
  dir_ = dir;
  path_ = reserve_capture_path(dir, "gif");
  if (path_.empty()) {
    report("cannot record the window: no free zentar-NNNN.gif in " +
           (dir.empty() ? std::string("the current directory") : dir));
    return false;
  }
  const bool graphics = mode == kModeGraphics;
  auto gif = std::make_unique<GifRecording>();
  std::string error;
  if (!gif->open_file(path_, graphics ? kVgaWidth : kTextWidth,
                      graphics ? kVgaHeight : kTextHeight, &error)) {
    ::unlink(path_.c_str());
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
  // A change of mode closes this file and starts the next in the same directory. If that start
  // fails, gif_ stays null and pictures are dropped until another start().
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
  // The count must be read before reset() destroys the recording.
  const size_t frames = gif_->frames_written();
  gif_.reset();
  if (ok) {
    char summary[64];
    // Started at 1000 ms and stopped at 3500 ms, this gives 2.5 s.
    std::snprintf(summary, sizeof summary, " (%zu frames, %.1f s)", frames,
                  (now_ms - started_ms_) / 1000);
    report("saved the recording as " + path_ + summary);
  } else {
    ::unlink(path_.c_str());
    report("could not save the recording " + path_ + ": " + error);
  }
}

}  // namespace dos
