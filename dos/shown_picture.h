// What the monitor shows in mode 13h: video memory with the mouse driver's
// pointer over it while the driver shows it. This machine's driver draws
// its pointer onto the picture that goes out, never into video memory, so a
// program that reads video memory back finds its own pixels. Every front end, the
// recorded frames and the dumps take the shown picture from here, so they
// agree to the pixel; a run that never shows the pointer gets video memory
// unchanged.
#pragma once
#include <cstdint>

namespace dos {

// The pointer arrow: rows of '#' (outline), 'o' (fill) and '.' (clear), its
// tip at the top left, in mode-13h pixels.
inline constexpr int kPointerWidth = 10;
inline constexpr int kPointerHeight = 16;
extern const char* const kPointerShape[kPointerHeight];
// Palette entries of the outline and the fill: black and white in the
// adapter's default colours, and whatever the program made of them otherwise.
inline constexpr uint8_t kPointerOutline = 0;
inline constexpr uint8_t kPointerFill = 15;

// Draws the arrow into a 320 x 200 picture with its tip at frame pixel
// (x, y), clipped to the picture.
void draw_pointer(uint8_t* picture, int x, int y);

// Copies the 64,000 bytes of a graphics picture into out and draws the
// pointer over it when the driver shows it, at the driver's position (its x
// units are half pixels).
void compose_shown_picture(const uint8_t* video, uint8_t* out);

}  // namespace dos
