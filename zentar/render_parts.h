// ZENTAR: the parts of the object renderer that its two ways of drawing
// share. DispObject (render.cpp) draws through checked views of the typed
// buffers (render_views.cpp) whenever the lists are as a pass leaves them,
// and otherwise through the buffer layer's checked calls, step by step as
// designed (render_calls.cpp), which also report every fault where it occurs.
// Both give the same pixels, lists and records.
#pragma once
#include <cmath>
#include <cstdint>

#include "3d/global/3d.h"
#include "3d/global/glib_low.h"
#include "zentar/zentar.h"

namespace render {

// Buffer types of slot 0.
inline constexpr uint16_t kVertexList = 0;
inline constexpr uint16_t kPlaneList = 1;
inline constexpr uint16_t kProjectedList = 2;
inline constexpr uint16_t kOrderList = 3;

// The intro lifts the object for projection only.
inline constexpr double kIntroLiftZ = 0.8;
inline constexpr double kIntroShiftY = 0.5;

// One drawing: the pass and what it is to do.
struct Pass {
  bool shadow;      // the shadow pass (aSlot 1)
  bool reuseOrder;  // draw the order the shadow pass of this frame made
  int showSides;
};

inline bool SamePoint(XYZ a, XYZ b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

// Faces that cannot be shaded: repeated corners, coinciding corners, or
// corners on one line (axis-parallel or not: the cross product is zero).
bool Degenerate(const TPlane& face, XYZ c0, XYZ c1, XYZ c2);
// The vertex as the pass projects it: lifted in the intro, cast on the
// ground in the shadow pass. False for a shadow pass's vertex level with or
// above the light, which has no shadow point (p is then only lifted).
inline bool PassPoint(const Pass& pass, XYZ* p) {
  // The main loop's CurAction, read here as designed: the intro lifts the
  // object.
  if (CurAction == kIntroAction) {
    p->Z = p->Z + kIntroLiftZ;
    p->Y = p->Y + kIntroShiftY;
  }
  if (!pass.shadow) return true;
  // No ray from the light through a point level with it or above it meets
  // the ground.
  if (p->Z >= Light.Z) return false;
  const double t = p->Z / (Light.Z - p->Z);
  *p = {p->X - (Light.X - p->X) * t, p->Y - (Light.Y - p->Y) * t, 0};
  return true;
}

// The face's colour in this pass as the pixel takes it, or 0: not drawn.
inline int16_t PassColour(const Pass& pass, double shade) {
  // The shadow is the sixth colour of section 1.
  if (pass.shadow) return static_cast<int16_t>(Sections[1] + 5);
  // A value that is not a finite number, or whose whole part lies beyond a
  // 16-bit int, is never drawn: the whole part lies in -32768..32767 exactly
  // when the value lies between -32769 and 32768 (which a NaN never does).
  // Chosen without a jump, since the renderer converts every face at once.
  const bool drawn = shade > -32769.0 && shade < 32768.0;
  return static_cast<int16_t>(static_cast<int32_t>(drawn ? shade : 0.0));
}
// The ordering of the faces: farther first, equal distances in face order.
// A distance that is not a number sorts as the farthest-last, so the order
// stays a strict weak one.
bool DrawnBefore(const TOrder& a, const TOrder& b);

// The two ways of drawing. The views' way answers false, having changed
// nothing, when the lists are not as it needs them; the calls' way always
// draws (or stops after a work list that cannot grow, COMPATIBILITY.md).
bool DrawThroughViews(const Pass& pass);
void DrawThroughCalls(const Pass& pass);

}  // namespace render
