// The window's capture of what it shows as an animated GIF (Ctrl+Alt+F5 or
// Ctrl+Shift+F5 to start and stop): every presented screen, 320 x 200 through the DAC in
// mode 13h, 720 x 400 in text mode, into the first free zentar-NNNN.gif of
// the screenshot directory. A change of video mode ends the file and goes on
// in the next, since a GIF has one size.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/host/gif_recording.h"
#include "dos/screen/screen.h"
#include "dos/screen/shown_screen.h"

namespace dos {

class WindowCapture {
 public:
  bool recording() const { return gif_ != nullptr; }
  // Starts a recording of screens of this mode; a line on standard error
  // names the file (or says why there is none).
  bool start(const std::string& dir, int mode, double now_ms);
  // A presented screen: indices into colours entries of palette.
  void add(int mode, const uint8_t* pixels, const GifColour* palette, int colours, double now_ms);
  // The screen just shown: mode 13h as composed (with the driver's pointer)
  // through the DAC, the text screen's drawn pixels (0xRRGGBB) as its 16
  // colours.
  void add_screen(const ShownScreen& shown, const uint8_t* graphics_picture,
                  const uint32_t* text_pixels, double now_ms);
  // Ends the recording at now_ms; a line says where it is (or what failed).
  void stop(double now_ms);
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
  int mode_ = -1;
  std::unique_ptr<GifRecording> gif_;
  double started_ms_ = 0;
  std::vector<uint8_t> text_colours_;  // the text screen as colour numbers
};

// PrintScreen: the screen as it is now into the first free zentar-NNNN.png
// of dir (mode 13h as video memory through the DAC, the text screen as drawn
// in the look given); a line on standard error says where (or what failed).
void save_screenshot(const std::string& dir, const ConsoleFont& font, TextLook look);

}  // namespace dos
