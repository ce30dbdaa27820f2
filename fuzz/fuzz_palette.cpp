// Fuzz target: the palette file. The input is loaded as PALETTE.DAT, then
// the shipped font draws a text in every colour section, lines and boxes are
// drawn in colours taken from the sections (first, last and fixed entries, as
// the form, the message box and the renderer pick them), and a small object
// with a face in each of sections 0..31 is drawn and shaded with them, shadow
// and object pass.
#include <cstring>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "fuzz/fuzz_support.h"
#include "zentar/zentar.h"

namespace {

constexpr char kText[] = "Aa Zz 09 ~!@#$%^&*()_+{}|:<>?";

// A fan of 32 faces round a peak, face s in colour section s (face 0 is
// never drawn), as an object file.
std::vector<uint8_t> FanObject() {
  constexpr int kFaces = kNumSectionSlots;
  std::vector<uint8_t> file(kObjectHeaderBytes, 0);
  auto put = [&file](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    file.insert(file.end(), b, b + n);
  };
  const int16_t counts[2] = {kFaces + 1, kFaces};
  put(counts, sizeof counts);
  const double peak[3] = {0, 0, 0.6};
  put(peak, sizeof peak);
  for (int i = 0; i < kFaces; ++i) {
    const double a = 2 * 3.14159265358979 * i / kFaces;
    const double rim[3] = {0.5 * __builtin_cos(a), 0.5 * __builtin_sin(a), 0.1};
    put(rim, sizeof rim);
  }
  for (int s = 0; s < kFaces; ++s) {
    const uint16_t next = static_cast<uint16_t>(1 + (s + 1) % kFaces);
    const uint8_t flag = 0, colour = static_cast<uint8_t>(s);
    const uint16_t corners[4] = {0, static_cast<uint16_t>(1 + s), next, 0};
    put(&flag, 1);
    put(corners, sizeof corners);
    put(&colour, 1);
  }
  return file;
}

void SetUpScene() {
  LoadNewFont(fuzz::BuiltDataFile("FONTLOW.DAT").c_str());
  SetupObjectBufs();
  const std::vector<uint8_t> fan = FanObject();
  if (Load3DObject(fuzz::WriteInputFile(fan.data(), fan.size()), 0) != 1) __builtin_trap();
}

// The colours the system derives from a section: its first entry, its last,
// the shadow's and the position bar's.
int16_t SectionColour(int s, int which) {
  switch (which) {
    case 0: return Sections[s];
    case 1: return static_cast<int16_t>(Sections[s] + 8 * SectionSizes[s] - 1);
    case 2: return static_cast<int16_t>(Sections[s] + 5);
    default: return static_cast<int16_t>(Sections[s] + 20);
  }
}

void DrawScene() {
  CurAction = kFormAction;
  SetSystem(0);
  CalcPosition(70, 20, 1.5, &From);
  Light = XYZ{-0.6, 0.3, 0.2};
  DispObject(1, 2);
  DispObject(0, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SetUpMachine(), SetUpScene(), true);
  (void)ready;
  const char* path = fuzz::WriteInputFile(data, size);
  fuzz::ClearFrame();

  // Each input starts from empty tables: a short file leaves the rest as it was.
  std::memset(RGBs, 0, sizeof RGBs);
  NumSections = 0;
  std::memset(Sections, 0, sizeof Sections);
  std::memset(SectionSizes, 0, sizeof SectionSizes);
  LoadPalette(path);

  for (int s = 0; s < kNumSectionSlots; ++s) {
    int16_t y = static_cast<int16_t>(s * 6);
    FontInverse = static_cast<int16_t>(s & 1);
    DispText(static_cast<int16_t>(s * 10), y, kText, static_cast<int16_t>(s),
             static_cast<int16_t>(s % 3), static_cast<int16_t>(s & 1));
    // Short lines and boxes across the edges: the colours matter here, the
    // clipping is the same for every one of them.
    const int16_t x = static_cast<int16_t>(s * 10);
    GLine(static_cast<int16_t>(x - 6), -4, static_cast<int16_t>(x + 6), 4, SectionColour(s, s % 4));
    GLine(static_cast<int16_t>(x + 3), 195, x, 204, SectionColour(s, (s + 1) % 4));
    GBox(static_cast<int16_t>(-3 + s % 2 * 318), y, static_cast<int16_t>(4 + s % 2 * 318),
         static_cast<int16_t>(y + 7), SectionColour(s, (s + 2) % 4));
  }
  FontInverse = 0;
  GFillBox(0, 54, 9, 179, SectionColour(4, 3));
  GFillBox(0, 54, 9, 64, SectionColour(1, 3));
  DrawScene();

  fuzz::CheckFrameBlock("palette drawing");
  return 0;
}
