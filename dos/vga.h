// The display adapter: video mode (3 text or 13h graphics), the 64,000 bytes of
// mode-13h video memory, and the DAC of 256 entries of three 6-bit components,
// written through ports 3C8h (write index) and 3C9h (data, red, green, blue,
// auto-increment).
#pragma once
#include <cstdint>

namespace dos {

inline constexpr int kVgaWidth = 320;
inline constexpr int kVgaHeight = 200;
inline constexpr int kVgaBytes = kVgaWidth * kVgaHeight;
inline constexpr int kModeText = 3;
inline constexpr int kModeGraphics = 0x13;
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;

struct DacEntry {
  uint8_t red, green, blue;  // 6-bit, 0..63: the DAC keeps the low 6 bits written
};

// The video BIOS set-mode service. Mode 13h clears video memory and loads the
// adapter's default colours; mode 3 clears the console to light grey on black
// with the cursor at (1, 1). Traced as "mode N". Other modes are ignored.
void set_video_mode(int mode);
int video_mode();

// Port output. 3C8h sets the DAC write index; each write to 3C9h stores the
// next component and moves to the next entry after blue. Other ports: ignored.
void outp(uint16_t port, uint8_t value);

// Copies length bytes from source into video memory at offset: one shown frame.
// The copy is clipped to the 64,000 bytes. In mode 13h the front end presents
// it (paced to the display refresh), it is recorded and traced as
// "show OFFSET LENGTH"; in text mode memory changes and the copy is traced but
// nothing is shown.
void vga_show(uint32_t offset, const uint8_t* source, uint32_t length);

// Read access for front ends, dumps and tests.
const uint8_t* video_memory();  // kVgaBytes bytes, row 0 first
const DacEntry* dac_entries();  // 256 entries
bool graphics_frame_shown();    // a frame was shown in mode 13h this run
// The pixels of the last frame shown in mode 13h (kVgaBytes bytes), kept when
// video memory changes afterwards without being shown; all 0 before any.
const uint8_t* last_graphics_frame();
// The adapter's 256 default colours, loaded by setting mode 13h.
void default_dac(DacEntry* entries);

// Set by the run. Resetting returns the adapter to its power-on state: text
// mode, video memory cleared, default colours, no frame shown.
void vga_reset();
// Sees every frame shown in mode 13h, before the front end presents it (the
// host's --record writes them), with the mouse pointer over it while the
// driver shows it (dos/shown_picture.h). Null: none.
using FrameTap = void (*)(const uint8_t* memory, const DacEntry* dac);
void set_frame_tap(FrameTap tap);
// One documented 6-bit to 8-bit conversion, 63 -> 255.
inline uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

}  // namespace dos
