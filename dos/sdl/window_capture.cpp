// The window's captures: its GIF recording and PrintScreen's screenshots.
#include "dos/sdl/window_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/system/output_file.h"
#include "dos/platform/platform.h"
#include "dos/system/report.h"
#include "dos/sdl/window_parts.h"
#include "dos/console.h"
#include "dos/host/png_image.h"
#include "dos/vga.h"

namespace dos {
namespace {

// Removes a capture that could not be finished, the run's own file.
void Remove(const std::string& path) {
  // Deletes first and forgets second, so a signal between the two still finds the file noted and
  // cannot leave a partial capture behind.
  platform::remove_file(path.c_str());
  forget_unfinished_file(path);
}

}  // namespace

bool WindowCapture::start(const std::string& dir, int mode, double now_ms) {
  dir_ = dir;
  std::string error;
  // Creates an empty file as well as choosing its name, so every failure from here on has to
  // remove it.
  path_ = reserve_capture_path(dir, "gif", &error);
  if (path_.empty()) {
    report("cannot record the window: " + error);
    return false;
  }
  // The file is this run's until it is finished: a signal that ends the
  // process before then removes it.
  note_unfinished_file(path_);
  // The picture size is fixed here for the whole recording; any mode other than kModeGraphics
  // counts as text.
  const bool graphics = mode == kModeGraphics;
  auto gif = std::make_unique<GifRecording>();
  // kEmptied rather than kNew, because the reservation has already created the file.
  const int fd = platform::open_output(path_, platform::OutputOpen::kEmptied);
  if (fd < 0) error = output_error_text(errno);
  if (fd < 0 || !gif->open_descriptor(fd, graphics ? kVgaWidth : kTextWidth,
                                      graphics ? kVgaHeight : kTextHeight, &error)) {
    Remove(path_);
    report("cannot record the window into " + path_ + ": " + error);
    return false;
  }
  // Set only once the file is open: a failed start leaves gif_ as it was, and a non-null gif_ is
  // what marks a recording as running.
  gif_ = std::move(gif);
  mode_ = mode;
  started_ms_ = now_ms;
  report("recording the window into " + path_ + " (Ctrl+Alt+F5 or Ctrl+Shift+F5 stops)");
  return true;
}

void WindowCapture::add(int mode, const uint8_t* pixels, const GifColour* palette, int colours,
                        double now_ms) {
  if (gif_ == nullptr) return;
  // If the next file cannot be started, gif_ stays null after stop() and later pictures are
  // dropped by the check above.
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
  // Has to be read before reset() destroys the recording.
  const size_t frames = gif_->frames_written();
  gif_.reset();
  if (ok) {
    forget_unfinished_file(path_);
    char summary[64];
    // For example, 12 frames started at 1000 ms and stopped at 3500 ms give " (12 frames, 2.5 s)".
    std::snprintf(summary, sizeof summary, " (%zu %s, %.1f s)", frames,
                  frames == 1 ? "frame" : "frames", (now_ms - started_ms_) / 1000);
    report("saved the recording as " + path_ + summary);
  } else {
    Remove(path_);
    report("could not save the recording " + path_ + ": " + error);
  }
}

void WindowCapture::add_screen(const ShownScreen& shown, const uint8_t* graphics_picture,
                               const uint32_t* text_pixels, double now_ms) {
  GifColour palette[256];
  if (shown.mode == kModeGraphics) {
    uint8_t rgb[256][3];
    dac_to_rgb(shown.dac, 256, rgb);
    for (int i = 0; i < 256; ++i) palette[i] = {rgb[i][0], rgb[i][1], rgb[i][2]};
    add(kModeGraphics, graphics_picture, palette, 256, now_ms);
    return;
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    // The top byte is masked off here and in the pixels below, so that the comparison sees colour
    // alone. 0xAA5500 becomes the palette entry {170, 85, 0}.
    colours[i] = text_colour(i) & 0xFFFFFF;
    palette[i] = {static_cast<uint8_t>(colours[i] >> 16), static_cast<uint8_t>(colours[i] >> 8),
                  static_cast<uint8_t>(colours[i])};
  }
  text_colours_.resize(kTextWidth * kTextHeight);
  uint8_t last = 0;
  // Turns each pixel back into its colour number. The search runs only when the colour differs
  // from the previous pixel's, which keeps runs of one colour cheap. With equal table entries the
  // highest match wins; a colour not in the table keeps the previous number.
  for (size_t p = 0; p < text_colours_.size(); ++p) {
    const uint32_t rgb = text_pixels[p] & 0xFFFFFF;
    if (rgb != colours[last])
      for (uint8_t i = 0; i < 16; ++i)
        if (colours[i] == rgb) last = i;
    text_colours_[p] = last;
  }
  add(shown.mode, text_colours_.data(), palette, 16, now_ms);
}

void save_screenshot(const std::string& dir, const ConsoleFont& font, TextLook look) {
  std::string reason;
  const std::string path = reserve_screenshot_path(dir, &reason);
  if (path.empty()) {
    report("could not save the screen: " + reason);
    return;
  }
  bool saved;
  if (video_mode() == kModeGraphics) {
    saved = write_indexed_png(path, video_memory(), kVgaWidth, kVgaHeight, dac_entries());
  } else {
    std::vector<uint32_t> argb(kTextWidth * kTextHeight);
    draw_text_screen(console_cells(), font, look, argb.data());
    std::vector<uint8_t> rgb(argb.size() * 3);
    for (size_t i = 0; i < argb.size(); ++i) {
      // Red, green, blue order, three bytes a pixel: pixel 2 fills bytes 6 to 8.
      rgb[3 * i] = static_cast<uint8_t>(argb[i] >> 16);
      rgb[3 * i + 1] = static_cast<uint8_t>(argb[i] >> 8);
      rgb[3 * i + 2] = static_cast<uint8_t>(argb[i]);
    }
    saved = write_rgb_png(path, rgb.data(), kTextWidth, kTextHeight);
  }
  if (saved) {
    report("saved the screen as " + path);
  } else {
    // Copied before remove_file, which may change errno. Removing the file also frees its reserved
    // number.
    const int error = errno;
    platform::remove_file(path.c_str());
    report("could not save the screen as " + path + ": " + std::strerror(error));
  }
}

}  // namespace dos
