// The display adapter: mode, mode-13h video memory and the DAC. Copies into
// video memory are the shown frames: traced, tapped (the host records them), then handed to the
// front end, which presents them paced to the display refresh.
#include "dos/vga.h"

#include <cstring>

#include "dos/console.h"
#include "dos/front_end.h"
#include "dos/screen_words.h"
#include "dos/shown_picture.h"
#include "dos/trace.h"
#include "dos/transcript.h"

namespace dos {
namespace {

constexpr int kDacEntries = 256;
constexpr uint8_t kDacMask = 0x3F;  // the DAC keeps 6 bits a component

// The current video mode.
int g_mode = kModeText;
// Mode-13h video memory, row 0 first.
uint8_t g_video[kVgaBytes] = {};
// Copy of the last shown graphics frame, valid while g_last_frame_saved.
uint8_t g_last_frame[kVgaBytes] = {};
// True when video memory changed since the last shown graphics frame and
// g_last_frame holds that frame instead.
bool g_last_frame_saved = false;
// A frame was shown in mode 13h since the last reset.
bool g_frame_shown = false;
// The DAC, its write index and the component (0 red, 1 green, 2 blue) next.
DacEntry g_dac[kDacEntries] = {};
uint8_t g_dac_index = 0;
int g_dac_component = 0;
// Sees every frame shown in mode 13h; null when nothing does.
FrameTap g_frame_tap = nullptr;
// The DAC holds the default colours only after the first reset.
bool g_initialised = false;

void EnsureInitialised() {
  if (!g_initialised) vga_reset();
}

// Video memory is about to change outside a shown graphics frame: keep the
// last one for the dump.
void KeepLastFrame() {
  if (!g_frame_shown || g_last_frame_saved) return;
  std::memcpy(g_last_frame, g_video, kVgaBytes);
  g_last_frame_saved = true;
}

// One level of the hue ramps: lo + (hi - lo) * k / 4, a quarter rounded down.
uint8_t RampLevel(int lo, int hi, int k) {
  return static_cast<uint8_t>((4 * lo + (hi - lo) * k + 1) / 4);
}

}  // namespace

void default_dac(DacEntry* entries) {
  // 0..15: the 16 colours of the colour text adapter (brown has half green).
  for (int i = 0; i < 16; ++i) {
    int bright = (i & 8) ? 21 : 0;
    auto component = [&](int bit) { return static_cast<uint8_t>(((i & bit) ? 42 : 0) + bright); };
    entries[i] = DacEntry{component(4), component(2), component(1)};
  }
  entries[6].green = 21;
  // 16..31: a grey ramp from black to white.
  static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) entries[16 + i] = DacEntry{kGreys[i], kGreys[i], kGreys[i]};
  // 32..247: nine ramps of 24 hues (blue, magenta, red, yellow, green, cyan,
  // back to blue) at three intensities, each in three saturations.
  static const int kIntensity[3] = {63, 28, 16};
  int index = 32;
  for (int intensity = 0; intensity < 3; ++intensity) {
    for (int saturation = 0; saturation < 3; ++saturation) {
      int hi = kIntensity[intensity];
      int lo = hi * (saturation == 0 ? 0 : saturation == 1 ? 7 : 10) / 14;
      uint8_t level[5];
      for (int k = 0; k < 5; ++k) level[k] = RampLevel(lo, hi, k);
      uint8_t r = level[0], g = level[0], b = level[4];
      auto put = [&]() { entries[index++] = DacEntry{r, g, b}; };
      for (int k = 0; k <= 4; ++k) {
        r = level[k];
        put();
      }  // blue to magenta
      for (int k = 3; k >= 0; --k) {
        b = level[k];
        put();
      }  // to red
      for (int k = 1; k <= 4; ++k) {
        g = level[k];
        put();
      }  // to yellow
      for (int k = 3; k >= 0; --k) {
        r = level[k];
        put();
      }  // to green
      for (int k = 1; k <= 4; ++k) {
        b = level[k];
        put();
      }  // to cyan
      for (int k = 3; k >= 1; --k) {
        g = level[k];
        put();
      }  // towards blue
    }
  }
  // 248..255: black.
  for (; index < kDacEntries; ++index) entries[index] = DacEntry{0, 0, 0};
}

void vga_reset() {
  g_initialised = true;
  g_mode = kModeText;
  std::memset(g_video, 0, sizeof g_video);
  std::memset(g_last_frame, 0, sizeof g_last_frame);
  g_last_frame_saved = false;
  g_frame_shown = false;
  default_dac(g_dac);
  g_dac_index = 0;
  g_dac_component = 0;
  screen_words_clear();
}

void set_frame_tap(FrameTap tap) { g_frame_tap = tap; }

void set_video_mode(int mode) {
  EnsureInitialised();
  if (mode != kModeText && mode != kModeGraphics) return;
  trace_event("mode", mode);
  transcript_console_leaving_row();
  g_mode = mode;
  screen_words_clear();  // the screen is blank in either mode
  if (mode == kModeGraphics) {
    KeepLastFrame();
    std::memset(g_video, 0, sizeof g_video);
    default_dac(g_dac);
  } else {
    console_reset();
  }
  front_end().mode_changed();
}

int video_mode() { return g_mode; }

void outp(uint16_t port, uint8_t value) {
  EnsureInitialised();
  if (port == kDacWriteIndexPort) {
    g_dac_index = value;
    g_dac_component = 0;
  } else if (port == kDacDataPort) {
    DacEntry& entry = g_dac[g_dac_index];
    uint8_t v = value & kDacMask;
    if (g_dac_component == 0)
      entry.red = v;
    else if (g_dac_component == 1)
      entry.green = v;
    else
      entry.blue = v;
    if (++g_dac_component == 3) {
      g_dac_component = 0;
      ++g_dac_index;  // wraps from 255 to 0 as the adapter's index does
    }
  }
}

void vga_show(uint32_t offset, const uint8_t* source, uint32_t length) {
  EnsureInitialised();
  if (offset > static_cast<uint32_t>(kVgaBytes)) offset = kVgaBytes;
  if (length > kVgaBytes - offset) length = kVgaBytes - offset;
  bool graphics = g_mode == kModeGraphics;
  if (!graphics) KeepLastFrame();
  if (source != nullptr && length != 0) std::memmove(g_video + offset, source, length);
  trace_event("show", offset, length);
  if (!graphics) return;
  g_frame_shown = true;
  g_last_frame_saved = false;
  if (g_frame_tap != nullptr) {
    static uint8_t shown[kVgaBytes];
    compose_shown_picture(g_video, shown);
    g_frame_tap(shown, g_dac);
  }
  front_end().frame_shown();
}

const uint8_t* video_memory() { return g_video; }

const DacEntry* dac_entries() {
  EnsureInitialised();
  return g_dac;
}

bool graphics_frame_shown() { return g_frame_shown; }

const uint8_t* last_graphics_frame() {
  return (g_last_frame_saved || !g_frame_shown) ? g_last_frame : g_video;
}

}  // namespace dos
