// ZENTAR-VIEW: where things stand on the viewer's 320 x 200 screen, and the
// values it starts with. The tests click and compare by these.
#pragma once
#include <cstdint>

namespace view {

// The band of rows the object is drawn in; at size 100 the view window is
// the whole band, the intro's own proportions (320 x 151).
inline constexpr int16_t kBandLeft = 0, kBandTop = 0, kBandRight = 319, kBandBottom = 150;
// The rule under the band.
inline constexpr int16_t kRuleY = 152;

// The rows of numeric fields: the camera, the light, the drawing.
inline constexpr int16_t kCameraRowY = 156;
inline constexpr int16_t kLightRowY = 167;
inline constexpr int16_t kDrawingRowY = 178;
inline constexpr int16_t kRowLabelX = 4;  // "Camera", "Light", "View"
// Left edges of the fields, three to a row.
inline constexpr int16_t kFirstFieldX = 52;
inline constexpr int16_t kSecondFieldX = 132;
inline constexpr int16_t kThirdFieldX = 212;
// The status line: file, counts, drawing time; or the keys when no file is loaded.
inline constexpr int16_t kStatusY = 190;

// The formats: angles with two characters before the number, as CheckAngle
// shows them with leading zeros; coordinates with a sign and leading zeros
// so that every place has its digit to click.
inline constexpr const char* kHAngleFormat = "H:%5.1f";
inline constexpr const char* kVAngleFormat = "V:%5.1f";
inline constexpr const char* kDistFormat = "D:%05.2f";
inline constexpr const char* kLightXFormat = "X:%+06.2f";
inline constexpr const char* kLightYFormat = "Y:%+06.2f";
inline constexpr const char* kLightZFormat = "Z:%+06.2f";
inline constexpr const char* kSidesFormat = "Sides:%u";
inline constexpr const char* kSizeFormat = "Size:%03u%%";

// The values at start: the camera where the intro's last circle runs, the
// light where it rests while the shadow falls, both sides lit, full size.
inline constexpr double kStartH = 110, kStartV = 20, kStartDist = 3;
inline constexpr double kStartLightX = 0.07, kStartLightY = 1.28, kStartLightZ = 1.53;
inline constexpr uint16_t kStartSides = 2, kStartSize = 100;

// Limits: the camera stays outside the object's reach and within what the
// field shows; the light within what its fields show.
inline constexpr double kMinDist = 1, kMaxDist = 99.99;
inline constexpr double kLightLimit = 99.99;
inline constexpr uint16_t kMinSize = 10, kMaxSize = 100;

// Colour sections of the text: labels, warnings, values, the status line.
inline constexpr int16_t kLabelSection = 1, kWarningSection = 2, kStatusSection = 3,
                         kValueSection = 4;

}  // namespace view
