// A sixel image read as a terminal reads it, once for every test that looks
// at one: the screen model paints it over the screen, the image tests read
// it whole. The reader says what it meets (the raster's size, a register's
// colour, a pixel painted) and the caller keeps what it needs.
#pragma once
#include <functional>
#include <string>

struct SixelSink {
  // The raster attributes: the image's size in pixels.
  std::function<void(int width, int height)> raster = [](int, int) {};
  // A colour register defined, in percent (RGB, as the front end gives it).
  std::function<void(int reg, int red, int green, int blue)> colour = [](int, int, int, int) {};
  // A sixel command (six rows of pixels, painted or not, repeated or not)
  // through a register; false: the terminal refuses it (a register not yet
  // defined, say), and the reading stops there.
  std::function<bool(int reg)> command = [](int) { return true; };
  // A pixel painted through a register; false: the terminal refuses it,
  // and the reading stops there.
  std::function<bool(int x, int y, int reg)> pixel = [](int, int, int) { return true; };
};

// Reads the sixel image s (ESC P ... q ... ESC \) for sink: true when every
// part of it was read and it ended with the string terminator, false at
// anything a terminal would not take (a pixel outside the raster, a
// character that is no sixel command).
bool ReadSixel(const std::string& s, const SixelSink& sink);
