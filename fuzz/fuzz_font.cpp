// Fuzz target: the font file. The input is loaded as a plain font and as a
// shaded one, then texts holding every character code 1..255 are measured
// and drawn left-aligned, centred and right-aligned, inside the frame, along
// its edges and far outside it, in every colour section and beyond, with
// the inverse style on and off.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "3d/global/glib_low.h"
#include "fuzz/fuzz_support.h"

namespace {

// Anchors: inside, on the edges and corners, just off and far off the frame.
struct Anchor {
  int16_t x, y;
};
constexpr Anchor kAnchors[] = {
    {0, 0}, {159, 99}, {319, 199}, {-6, 195}, {315, -5}, {0, 196}, {-32768, 100}, {32767, 32767},
};

// All codes 1..255, which is cut at its 100th character when drawn; and
// short windows of it, together holding every code, for the edges.
std::string g_all_codes;
std::vector<std::string> g_windows;
constexpr size_t kWindow = 12;

void SetUpTexts() {
  for (int c = 1; c <= 255; ++c) g_all_codes.push_back(static_cast<char>(c));
  for (size_t at = 0; at < g_all_codes.size(); at += kWindow)
    g_windows.push_back(g_all_codes.substr(at, kWindow));
}

// Sections that put the shades near both ends of the palette, one that
// wraps past 255, and an empty one.
void SetUpSections() {
  for (int s = 0; s < kNumSectionSlots; ++s) {
    Sections[s] = static_cast<int16_t>(s * 8);
    SectionSizes[s] = 1;
  }
  Sections[1] = 0;
  SectionSizes[1] = 32;
  Sections[2] = 250;
  SectionSizes[2] = 4;
  Sections[3] = -300;
  SectionSizes[3] = 2000;
  SectionSizes[5] = 0;
}

// One drawing; the n-th cycles through the justifications 0..3 and 0..2,
// the sections -1..32 and the inverse style.
void Draw(int n, const Anchor& a, const char* text) {
  FontInverse = static_cast<int16_t>((n >> 2) & 1);
  DispText(a.x, a.y, text, static_cast<int16_t>(n % 34 - 1), static_cast<int16_t>(n % 4),
           static_cast<int16_t>(n % 3));
}

void DrawEverything() {
  int n = 0;
  (void)CalcWidth(g_all_codes.c_str());
  (void)CalcWidth("");
  Draw(n++, kAnchors[1], g_all_codes.c_str());
  Draw(n++, kAnchors[3], g_all_codes.c_str() + 100);
  Draw(n++, kAnchors[6], g_all_codes.c_str() + 190);
  for (const std::string& window : g_windows) {
    for (int k = 0; k < 2; ++k) {
      (void)CalcWidth(window.c_str());
      Draw(n, kAnchors[n % std::size(kAnchors)], window.c_str());
      ++n;
    }
  }
  FontInverse = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SetUpMachine(), SetUpTexts(), SetUpSections(), true);
  (void)ready;
  const char* path = fuzz::WriteInputFile(data, size);
  fuzz::ClearFrame();

  std::memset(TheFont, 0, sizeof TheFont);
  LoadFont(path);
  DrawEverything();

  std::memset(TheFont, 0, sizeof TheFont);
  LoadNewFont(path);
  DrawEverything();

  fuzz::CheckFrameBlock("font drawing");
  return 0;
}
