// TRI: the span fill, the only code that writes bytes of the frame, and the
// filled triangle with its clip rectangle.
#pragma once
#include <cstdint>

// The triangle clip rectangle, inclusive; set only by SetView.
extern int32_t ClipL, ClipT, ClipR, ClipB;

// Fills frame offsets first .. last (both included) with colour. A span with
// last = first - 1 stores nothing. Spans outside the frame's 64,000 bytes are
// cut to it; nothing is written without a frame.
void DispLine(uint8_t colour, int32_t first, int32_t last);
// Sets one pixel when (x, y) lies inside the frame; the plot helper of lines,
// text and the light marker.
void PutPixel(int32_t x, int32_t y, uint8_t colour);
// Fills the triangle, vertices in any order, clipped to ClipL..ClipB and to
// the frame.
void GTri(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int16_t colour);
// True when GTri with these vertices fills nothing: all three on one row, or
// wholly beyond one edge of the clip rectangle met with the frame. A caller
// may then leave out the work of the colour.
bool GTriMisses(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
