// ZENTAR-VIEW: the screen. The band at the top holds the object as the
// intro draws it (or the loader's message), the fields sit under it, and the
// status line at the bottom names the file, its counts and the drawing time.
#include <cstdio>
#include <string>

#include "3d/global/3d.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/clock.h"
#include "viewer/layout.h"
#include "viewer/viewer.h"
#include "zentar/zentar.h"

namespace view {
namespace {

constexpr int16_t kBandWidth = kBandRight - kBandLeft + 1;
constexpr int16_t kBandHeight = kBandBottom - kBandTop + 1;
constexpr int16_t kBandCentreX = (kBandLeft + kBandRight + 1) / 2;
constexpr int16_t kBandCentreY = (kBandTop + kBandBottom) / 2;
constexpr int16_t kRuleColourShade = 12;  // a dim line in the label section
constexpr int16_t kStatusRight = 315;

// What of a file's name fits the status line: the part after the last
// slash, characters without a glyph shown as '?', cut at the front with
// ".." until it is at most width pixels wide.
std::string ShownName(const std::string& file, int width) {
  std::string name =
      file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
  for (char& c : name) {
    if (c < ' ' || c > '~') c = '?';
  }
  if (name.size() > 60) name = ".." + name.substr(name.size() - 58);
  while (name.size() > 3 && CalcWidth(name.c_str()) > width) name = ".." + name.substr(3);
  return name;
}

// The two lines of the loader's message, split after its colon, and what to do.
void DrawMessage() {
  const std::string message = LoadMessage(TheFile.result, TheFile.file);
  const std::string::size_type colon = message.find(':');
  const std::string first = message.substr(0, colon + 1);
  const std::string name = ShownName(TheFile.file, kBandWidth - 8);
  DispText(kBandCentreX, kBandCentreY - 12, first.c_str(), kWarningSection, 1, 1);
  DispText(kBandCentreX, kBandCentreY, name.c_str(), kWarningSection, 1, 1);
  DispText(kBandCentreX, kBandCentreY + 14, "F5 loads it again.", kLabelSection, 1, 1);
}

// The object (and its shadow) seen from the scene's camera under its light,
// placed and shifted as the intro places it, so that it stands on the
// ground its shadow falls on.
void DrawObject() {
  int16_t left, top, right, bottom;
  ViewWindow(TheScene.size, &left, &top, &right, &bottom);
  SetView(left, top, right, bottom);
  Init3D();
  CalcPosition(TheScene.h, TheScene.v, TheScene.dist, &From);
  Light = {TheScene.light_x, TheScene.light_y, TheScene.light_z};
  CurAction = 0;
  CurSubAction = 0;
  const uint64_t start = dos::machine_time_ms();
  if (TheScene.shadow) DispObject(1, TheScene.sides);
  DispObject(0, TheScene.sides);
  TheFile.draw_ms = dos::machine_time_ms() - start;
}

void DrawStatus() {
  char counts[81];
  if (TheFile.result == 1) {
    std::snprintf(counts, sizeof counts, "  %u vertices, %u faces, %llu ms",
                  static_cast<unsigned>(TheFile.vertexes), static_cast<unsigned>(TheFile.faces),
                  static_cast<unsigned long long>(TheFile.draw_ms));
  } else {
    std::snprintf(counts, sizeof counts, "  not loaded");
  }
  const int width = kStatusRight - kRowLabelX - CalcWidth(counts);
  const std::string line = ShownName(TheFile.file, width) + counts;
  DispText(kRowLabelX, kStatusY, line.c_str(), kStatusSection, 0, 0);
}

}  // namespace

void ViewWindow(uint16_t size, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
  const int width = kBandWidth * size / 100;
  const int height = kBandHeight * size / 100;
  *left = static_cast<int16_t>(kBandLeft + (kBandWidth - width) / 2);
  *top = static_cast<int16_t>(kBandTop + (kBandHeight - height) / 2);
  *right = static_cast<int16_t>(*left + width - 1);
  *bottom = static_cast<int16_t>(*top + height - 1);
}

std::string LoadMessage(int16_t result, const std::string& file) {
  if (result == 0) return "Could not open file: " + file;
  if (result == kObjectNoMemory) return "Not enough memory for the object: " + file;
  return "Damaged object file, not loaded: " + file;
}

void DrawScreen() {
  GFillBox(0, 0, kFrameWidth - 1, kFrameHeight - 1, kColorBlack);
  if (TheFile.result == 1) {
    DrawObject();
  } else {
    DrawMessage();
  }
  GLine(kBandLeft, kRuleY, kBandRight, kRuleY, Sections[kLabelSection] + kRuleColourShade);
  DrawFields();
  DrawStatus();
  GCopyBuf(0, kFrameBytes);
  // What changed is said: all of it the first time, then a field's new value.
  SayScreen();
}

}  // namespace view
