// One present of the window in mode 13h, full screen on the X server of
// DISPLAY (a virtual one without a graphics driver: SDL's software renderer
// presents), beside its floor: the window's surface handed to the display
// alone (SDL_UpdateWindowSurface), which every software present includes.
// Each present shows a frame that differs from the one before.
//
//   xvfb-run -a -s "-screen 0 3840x2160x24" build/bench/latency/zentar_present_bench [FRAMES]
//
// Prints the medians (default 100 frames) and their ratio; a refresh at
// 70 Hz is 14.3 ms. Timings are reported, never asserted.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dos/console.h"
#include "dos/front_end.h"
#include "dos/sdl/window.h"
#include "dos/sdl/window_parts.h"
#include "dos/vga.h"

namespace {

double Now() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A picture of bands that moves by a pixel a frame.
void ShowFrame(int n) {
  static uint8_t frame[dos::kVgaBytes];
  for (int y = 0; y < dos::kVgaHeight; ++y)
    for (int x = 0; x < dos::kVgaWidth; ++x)
      frame[y * dos::kVgaWidth + x] = static_cast<uint8_t>(((x + n) / 7 + y / 5) % 16 + 1);
  dos::vga_show(0, frame, dos::kVgaBytes);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  if (std::getenv("DISPLAY") == nullptr) {
    std::printf("present: no DISPLAY (run under xvfb-run); nothing measured\n");
    return 0;
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_RENDER_DRIVER");
  dos::vga_reset();
  dos::console_reset();
  dos::WindowSettings settings;
  settings.fullscreen = true;
  settings.close_at_end = true;
  std::unique_ptr<dos::FrontEnd> front = dos::make_window_front_end(settings, {{}, 0});
  if (front == nullptr) return 1;
  dos::set_front_end(front.get());
  dos::set_video_mode(dos::kModeGraphics);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(dos::window_renderer(), &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(dos::window_renderer(), &info);
  std::vector<double> present, floor;
  for (int i = 0; i < frames + 5; ++i) {
    ShowFrame(i);
    const double start = Now();
    front->frame_shown();
    if (i >= 5) present.push_back(Now() - start);
  }
  SDL_Window* window = dos::window_handle();
  for (int i = 0; i < frames + 5; ++i) {
    const double start = Now();
    SDL_UpdateWindowSurface(window);
    if (i >= 5) floor.push_back(Now() - start);
  }
  std::printf(
      "present at %d x %d (%s renderer), %d frames (medians): %.2f ms; the surface to the "
      "display alone %.2f ms; present / floor %.2f\n",
      w, h, info.name != nullptr ? info.name : "?", frames, Median(present), Median(floor),
      Median(present) / std::max(Median(floor), 1e-6));
  dos::set_front_end(nullptr);
  std::fflush(stdout);
  std::_Exit(0);
}
