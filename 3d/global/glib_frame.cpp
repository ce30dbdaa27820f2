// GLIBLOW: the off-screen frame, the video mode and the graphics clip rectangle.
#include <cstring>

#include "3d/global/glib_low.h"
#include "dos/far_heap.h"
#include "dos/screen_words.h"
#include "dos/vga.h"

// AllocGraphicsBuf's and FreeGraphicsBuf's: the far block of the off-screen
// frame, its segment, and the frame itself (the block's paragraph-aligned
// start). Every drawing function writes through Frame.
uint8_t* Buffer;
uint16_t BufSeg;
uint8_t* Frame;
// The frame's row length in bytes; fixed.
int32_t ScrnWdth = kFrameWidth;
// The graphics clip rectangle: GSetMode resets it, the program may narrow it.
int32_t GClipL, GClipT, GClipR, GClipB;

void AllocGraphicsBuf() {
  Buffer = static_cast<uint8_t*>(dos::farmalloc(kFrameBlockBytes));
  if (Buffer == nullptr) {
    BufSeg = 0;
    Frame = nullptr;
    return;
  }
  // The frame starts on the first paragraph strictly above the block's start;
  // the 50 spare bytes of the block cover that shift.
  BufSeg = static_cast<uint16_t>(dos::far_segment(Buffer) + (dos::far_offset(Buffer) >> 4) + 1);
  Frame = static_cast<uint8_t*>(dos::far_pointer(BufSeg, 0));
  std::memset(Buffer, 0, kFrameBlockBytes);
  dos::screen_words_clear();  // a new frame: none of its words yet
}

void FreeGraphicsBuf() {
  dos::farfree(Buffer);
  dos::screen_words_clear();
  Buffer = nullptr;
  Frame = nullptr;
  BufSeg = 0;
}

void GSetMode(int16_t PMode) {
  dos::set_video_mode(PMode);
  GSetClip(0, 0, kFrameWidth - 1, kFrameHeight - 1);
}

void GSetClip(int16_t PLeft, int16_t PTop, int16_t PRight, int16_t PBottom) {
  GClipL = PLeft;
  GClipT = PTop;
  GClipR = PRight;
  GClipB = PBottom;
}
