// The graphics screen for a BBS caller's terminal: 16 colours and code page
// 437's half blocks (223 upper, 220 lower, 219 full, and blanks), two pixel
// rows of the picture in each cell, so that the form's screen fits 80 x 24
// and reads on any ANSI terminal. The screen's words are written over it as
// text (the terminal's words overlay), their colours brought to the 16.
#pragma once
#include <cstdint>

#include "dos/terminal/encoders.h"
#include "dos/vga.h"

namespace dos::door {

// The nearest of the PC's 16 text colours for each of the DAC's 256 entries.
void nearest_text_colours(const DacEntry* dac, uint8_t* colour_of);
// The nearest text colour for 0xRRGGBB; only the eight dark ones when
// background (an ANSI-BBS background has no bright colours).
uint8_t nearest_text_colour(uint32_t rgb, bool background);

// Draws the 320 x 200 video memory into the area's cells, each cell two
// blocks of pixels in the colour most of each block's pixels have.
void put_half_blocks(const uint8_t* memory, const uint8_t* colour_of,
                     const terminal::CellArea& area, terminal::CellScreen* screen);

// Brings every cell's colours to the 16 text colours (the words overlay
// gives them as 0xRRGGBB), dark ones only behind the characters.
void to_text_colours(terminal::CellScreen* screen);

}  // namespace dos::door
