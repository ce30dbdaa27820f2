// Watching the frame's writes: every span and pixel that reaches the frame
// (cut to it) and every copy of the frame to the screen, as they happen. A
// benchmark records a drawing's writes this way and replays them as plain
// fills and copies, the floor that the drawing is measured against.
#pragma once
#include <cstdint>

struct FrameWatch {
  // A span of frame offsets first .. last filled with colour; a pixel is a
  // span of one.
  void (*span)(uint8_t colour, int32_t first, int32_t last);
  // Frame bytes offset .. offset + length - 1 copied to the screen.
  void (*copy)(uint32_t offset, uint32_t length);
};

// Watches with *watch until called again; null stops watching.
void WatchFrame(const FrameWatch* watch);
// The watch in force, or null (read on every span: kept in a variable).
extern const FrameWatch* FrameWatchInForce;
inline const FrameWatch* FrameWatcher() { return FrameWatchInForce; }
