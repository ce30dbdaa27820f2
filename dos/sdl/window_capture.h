// The window's capture of what it shows as an animated GIF (Ctrl+Alt+F5 or
// Ctrl+Shift+F5 to start and stop): every presented screen, 320 x 200 through the DAC in
// mode 13h, 720 x 400 in text mode, into the first free zentar-NNNN.gif of
// the screenshot directory. A change of video mode ends the file and goes on
// in the next, since a GIF has one size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "dos/host/gif_recording.h"

namespace dos {

class WindowCapture {
 public:
  bool recording() const { return gif_ != nullptr; }
  // Starts a recording of screens of this mode; a line on standard error
  // names the file (or says why there is none).
  bool start(const std::string& dir, int mode, double now_ms);
  // A presented screen: indices into colours entries of palette.
  void add(int mode, const uint8_t* pixels, const GifColour* palette, int colours, double now_ms);
  // Ends the recording at now_ms; a line says where it is (or what failed).
  void stop(double now_ms);
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
  int mode_ = -1;
  std::unique_ptr<GifRecording> gif_;
  double started_ms_ = 0;
};

}  // namespace dos
