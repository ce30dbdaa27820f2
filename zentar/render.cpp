// ZENTAR: the object renderer. A painter's algorithm on the typed buffers:
// every vertex of slot 0 is projected into buffer type 2, the faces are
// ordered farthest first into buffer type 3, and each face is filled with
// GTri in that order, lit and shaded (object pass) or as the shadow that the
// object casts on the ground Z = 0 from the light (shadow pass). How a pass
// reaches the buffers is told in render_parts.h.
#include <cmath>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "zentar/render_parts.h"
#include "zentar/zentar.h"

// The renderer's records of the step in hand, one of each kind, as the
// buffer calls fill them (the step-by-step drawing of render_calls.cpp).
TVertex Vertex;
TPlane Plane;
TVertexXY VertexXY;
TOrder Order;

namespace render {

bool Degenerate(const TPlane& face, XYZ c0, XYZ c1, XYZ c2) {
  if (face.Vs[0] == face.Vs[1] || face.Vs[1] == face.Vs[2] || face.Vs[2] == face.Vs[0]) {
    return true;
  }
  if (SamePoint(c0, c1) || SamePoint(c1, c2) || SamePoint(c2, c0)) return true;
  if ((c0.X == c1.X && c1.X == c2.X && c0.Y == c1.Y && c1.Y == c2.Y) ||
      (c0.X == c1.X && c1.X == c2.X && c0.Z == c1.Z && c1.Z == c2.Z) ||
      (c0.Y == c1.Y && c1.Y == c2.Y && c0.Z == c1.Z && c1.Z == c2.Z)) {
    return true;
  }
  const XYZ n = PlaneCross(c0, c1, c2);
  return n.X == 0 && n.Y == 0 && n.Z == 0;
}

bool DrawnBefore(const TOrder& a, const TOrder& b) {
  auto key = [](double d) { return std::isnan(d) ? -HUGE_VAL : d; };
  return key(a.Dist) > key(b.Dist);
}

namespace {

// The light marker: a white centre with four arms of colour 1.
constexpr uint8_t kMarkerCentre = 15;
constexpr uint8_t kMarkerArm = 1;

// A small cross where the light stands, over the finished picture; only
// strictly inside the graphics clip rectangle, so its arms stay inside it.
void DrawLightMarker() {
  if (SamePoint(Light, From)) return;
  int32_t x, y;
  XYZtoXY(Light, &x, &y);
  if (!(GClipL < x && x < GClipR && GClipT < y && y < GClipB)) return;
  PutPixel(x, y, kMarkerCentre);
  PutPixel(x - 1, y, kMarkerArm);
  PutPixel(x + 1, y, kMarkerArm);
  PutPixel(x, y - 1, kMarkerArm);
  PutPixel(x, y + 1, kMarkerArm);
}

}  // namespace
}  // namespace render

void DispObject(int aSlot, int aShowSides) {
  using namespace render;
  if (GetNumVals(kVertexList) == 0) return;
  // The renderer reads the main loop's CurAction and the intro's
  // CurSubAction (zentar.h), as the program always has (COMPATIBILITY.md,
  // "The intro, step for step"): what to draw depends on
  // the phase, not on arguments. In intro phases 2 and 3 the shadow pass has
  // just ordered the faces for the same camera: the object pass draws that
  // order; in the sweep the light is marked.
  const bool shadow = aSlot == 1;
  const bool reuseOrder = !shadow && CurAction == kIntroAction &&
                          (CurSubAction == kShadowTurnPhase || CurSubAction == kRisePhase);
  const Pass pass{shadow, reuseOrder, aShowSides};
  if (!DrawThroughViews(pass)) DrawThroughCalls(pass);
  if (CurAction == kIntroAction && CurSubAction == kLightSweepPhase) DrawLightMarker();
}
