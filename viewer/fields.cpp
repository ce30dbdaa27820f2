// ZENTAR-VIEW: the numeric fields. Each is drawn with DispText in the format
// and at the place that its handler is given, so a click lands on the digit
// that is seen: the left button adds the digit's place value, the right one
// subtracts it.
#include <cmath>
#include <cstdio>

#include "3d/global/glib_low.h"
#include "viewer/layout.h"
#include "viewer/viewer.h"

namespace view {
namespace {

enum class Kind { kAngle, kCoord, kCount };

struct Field {
  Kind kind;
  const char* format;
  int16_t x, y;
  double* value;      // angles and coordinates
  uint16_t* count;    // counts
  double lo, hi;      // coordinates: a change that leaves lo..hi is refused
  uint16_t min, max;  // counts: CheckNum's bounds
};

const Field kFields[] = {
    {Kind::kAngle, kHAngleFormat, kFirstFieldX, kCameraRowY, &TheScene.h, nullptr, 0, 0, 0, 0},
    {Kind::kAngle, kVAngleFormat, kSecondFieldX, kCameraRowY, &TheScene.v, nullptr, 0, 0, 0, 0},
    {Kind::kCoord, kDistFormat, kThirdFieldX, kCameraRowY, &TheScene.dist, nullptr, kMinDist,
     kMaxDist, 0, 0},
    {Kind::kCoord, kLightXFormat, kFirstFieldX, kLightRowY, &TheScene.light_x, nullptr,
     -kLightLimit, kLightLimit, 0, 0},
    {Kind::kCoord, kLightYFormat, kSecondFieldX, kLightRowY, &TheScene.light_y, nullptr,
     -kLightLimit, kLightLimit, 0, 0},
    {Kind::kCoord, kLightZFormat, kThirdFieldX, kLightRowY, &TheScene.light_z, nullptr,
     -kLightLimit, kLightLimit, 0, 0},
    {Kind::kCount, kSidesFormat, kFirstFieldX, kDrawingRowY, nullptr, &TheScene.sides, 0, 0, 1, 2},
    {Kind::kCount, kSizeFormat, kSecondFieldX, kDrawingRowY, nullptr, &TheScene.size, 0, 0,
     kMinSize, kMaxSize},
};

// Coordinates are shown with two decimals.
double RoundToShown(double v) { return std::round(v * 100) / 100; }

// The text of a field as its handler formats it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void FieldText(const Field& f, char (&text)[81]) {
  if (f.kind == Kind::kAngle) {
    std::snprintf(text, sizeof text, f.format, *f.value + 100.0);
    --text[2];  // 45.0 shows as 045.0, as CheckAngle reads it
  } else if (f.kind == Kind::kCoord) {
    std::snprintf(text, sizeof text, f.format, *f.value);
  } else {
    std::snprintf(text, sizeof text, f.format, static_cast<unsigned>(*f.count));
  }
}
#pragma GCC diagnostic pop

bool Click(const Field& f, int16_t x, int16_t y) {
  switch (f.kind) {
    case Kind::kAngle: return CheckAngle(f.x, f.y, f.format, f.value, x, y) == 1;
    case Kind::kCoord: {
      const double before = *f.value;
      if (CheckCoord(f.x, f.y, f.format, f.value, x, y) != 1) return false;
      // The value is the one shown: steps of a hundredth add no drift.
      *f.value = RoundToShown(*f.value);
      if (*f.value < f.lo || *f.value > f.hi) {
        *f.value = before;  // beyond what the field shows, or into the object
        return false;
      }
      return true;
    }
    case Kind::kCount: return CheckNum(f.x, f.y, 0, f.format, f.count, f.min, f.max, x, y) == 1;
  }
  return false;
}

}  // namespace

void DrawFields() {
  DispText(kRowLabelX, kCameraRowY, "Camera", kLabelSection, 0, 0);
  DispText(kRowLabelX, kLightRowY, "Light", kLabelSection, 0, 0);
  DispText(kRowLabelX, kDrawingRowY, "View", kLabelSection, 0, 0);
  for (const Field& f : kFields) {
    char text[81];
    FieldText(f, text);
    DispText(f.x, f.y, text, kValueSection, 0, 0);
  }
  DispText(kThirdFieldX, kDrawingRowY, TheScene.shadow ? "Shadow: on" : "Shadow: off",
           kLabelSection, 0, 0);
}

bool ClickFields(int16_t x, int16_t y) {
  for (const Field& f : kFields) {
    if (Click(f, x, y)) return true;
  }
  return false;
}

}  // namespace view
