// Reading a sixel image's commands.
#include "tests/dos/terminal/sixel_reader.h"

#include <vector>

bool ReadSixel(const std::string& s, const SixelSink& sink) {
  size_t i = s.find('q');
  if (s.compare(0, 2, "\x1bP") != 0 || i == std::string::npos) return false;
  ++i;
  // With no digits at the cursor this gives 0. Accumulation stops once v reaches 100000000, so the
  // largest result is 999999999 and the cast to int cannot overflow.
  auto number = [&] {
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000) v = v * 10 + (s[i++] - '0');
    return static_cast<int>(v);
  };
  auto numbers = [&] {
    std::vector<int> v{number()};
    while (i < s.size() && s[i] == ';') ++i, v.push_back(number());
    return v;
  };
  // The size stays 0 x 0 until a raster command sets it, so a pixel painted before one is refused.
  int x = 0, band = 0, reg = 0, width = 0, height = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\x1b') return s.compare(i, 2, "\x1b\\") == 0 && i + 2 == s.size();
    ++i;
    if (c == '"') {
      const std::vector<int> v = numbers();
      if (v.size() != 4) return false;
      width = v[2], height = v[3];
      sink.raster(width, height);
    } else if (c == '#') {
      const std::vector<int> v = numbers();
      reg = v[0] & 255;
      // A lone register number, as in "#5", only selects it; "#5;2;100;0;0" also defines register
      // 5 as full red.
      if (v.size() == 5 && v[1] == 2) sink.colour(reg, v[2], v[3], v[4]);
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0, band += 6;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      const int count = c == '!' ? number() : 1;
      if (c == '!' && i >= s.size()) return false;
      // '?' is 0 and '~' is 63, with the lowest bit the top row: "!3A" gives bits 2, which paints
      // the band's second row in three columns. Blank columns move x on too.
      const int bits = (c == '!' ? s[i++] : c) - '?';
      if (!sink.command(reg)) return false;
      for (int k = 0; k < count; ++k, ++x)
        for (int r = 0; r < 6; ++r) {
          if ((bits & (1 << r)) == 0) continue;
          if (x >= width || band + r >= height) return false;  // outside the raster
          if (!sink.pixel(x, band + r, reg)) return false;
        }
    } else {
      return false;
    }
  }
  return false;  // no string terminator
}
