// MISC: filled rectangles, the copy to video memory, processor detection.
#pragma once
#include <cstdint>

// Fills the inclusive rectangle of the frame with the low byte of colour.
// Rows are filled from top while row <= bottom, the top row always.
void GFillBox(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour);
// Copies frame bytes offset .. offset + length - 1 to video memory, 32 bits at
// a time: a remainder of 1 to 3 bytes is not copied.
void GCopyBuf(uint16_t offset, uint16_t length);
// Processor code through pProcessor, coprocessor code through pCoprocessor;
// returns processor x 256 + coprocessor.
int16_t GetCPUType(uint8_t* pProcessor, uint8_t* pCoprocessor);
