// ZENTAR: the object renderer. A painter's algorithm on the typed buffers:
// every vertex of slot 0 is projected into buffer type 2, the faces are
// ordered farthest first into buffer type 3, and each face is filled with
// GTri in that order, lit and shaded (object pass) or as the shadow that the
// object casts on the ground Z = 0 from the light (shadow pass).
#include <algorithm>
#include <cmath>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "zentar/zentar.h"

TVertex Vertex;
TPlane Plane;
TVertexXY VertexXY;
TOrder Order;

namespace {

// Buffer types of slot 0.
constexpr uint16_t kVertexList = 0;
constexpr uint16_t kPlaneList = 1;
constexpr uint16_t kProjectedList = 2;
constexpr uint16_t kOrderList = 3;

// The intro lifts the object for projection only.
constexpr double kIntroLiftZ = 0.8;
constexpr double kIntroShiftY = 0.5;
// The shadow is the sixth colour of section 1.
constexpr int kShadowSection = 1;
constexpr int kShadowShade = 5;
// The light marker: a white centre with four arms of colour 1.
constexpr uint8_t kMarkerCentre = 15;
constexpr uint8_t kMarkerArm = 1;

constexpr uint16_t kIntro = 0;
constexpr uint16_t kLightSweep = 1;
constexpr uint16_t kShadowTurn = 2;
constexpr uint16_t kRise = 3;

// The faces to order, gathered before they go into buffer type 3.
std::vector<TOrder> Sorting;
// Per vertex of the last shadow pass: 1 when it lies level with or above
// the light and has no shadow point.
std::vector<uint8_t> NoShadow;

XYZ Corner(uint16_t index) {
  GetBufVal(kVertexList, index, &Vertex, sizeof Vertex);
  return Vertex.Pos;
}

bool SamePoint(XYZ a, XYZ b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

// Faces that cannot be shaded: repeated corners, coinciding corners, or
// corners on one line (axis-parallel or not: the cross product is zero).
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

bool CastsNoShadow(uint16_t index) { return index >= NoShadow.size() || NoShadow[index]; }

// Projects every vertex into buffer type 2, at the vertex's own index.
// False when the list could not grow (the buffers have said so once).
bool ProjectVertexes(uint16_t count, bool shadow) {
  if (shadow) NoShadow.assign(count, 0);
  for (uint16_t i = 0; i < count; ++i) {
    GetBufVal(kVertexList, i, &Vertex, sizeof Vertex);
    XYZ p = Vertex.Pos;
    if (CurAction == kIntro) {
      p.Z = p.Z + kIntroLiftZ;
      p.Y = p.Y + kIntroShiftY;
    }
    if (shadow) {
      if (p.Z >= Light.Z) {
        // No ray from the light through this point meets the ground.
        NoShadow[i] = 1;
      } else {
        const double t = p.Z / (Light.Z - p.Z);
        p = {p.X - (Light.X - p.X) * t, p.Y - (Light.Y - p.Y) * t, 0};
      }
    }
    int32_t x, y;
    XYZtoXY(p, &x, &y);
    VertexXY.Pos = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (!AddBufVal(kProjectedList)) return false;
    SetBufVal(kProjectedList, i, &VertexXY, sizeof VertexXY);
  }
  return true;
}

// Orders the faces farthest first into buffer type 3. The list is the one
// an insertion would build: falling distance, equal distances in face order
// (a stable sort), faces of colour 0 left out. False when the list could not
// grow.
bool SortFaces() {
  const uint16_t count = GetNumVals(kPlaneList);
  Sorting.clear();
  for (uint16_t i = 0; i < count; ++i) {
    GetBufVal(kPlaneList, i, &Plane, sizeof Plane);
    if (Plane.Color == 0) continue;
    const XYZ c0 = Corner(Plane.Vs[0]), c1 = Corner(Plane.Vs[1]), c2 = Corner(Plane.Vs[2]);
    XYZ Center;
    CalcCenter(c0, c1, c2, &Center.X, &Center.Y, &Center.Z);
    Sorting.push_back({i, CalcDist(From, Center)});
  }
  // A distance that is not a number sorts as the farthest-last, so the
  // order stays a strict weak one.
  auto key = [](double d) { return std::isnan(d) ? -HUGE_VAL : d; };
  std::stable_sort(Sorting.begin(), Sorting.end(), [&](const TOrder& a, const TOrder& b) {
    return key(a.Dist) > key(b.Dist);
  });
  for (uint16_t n = 0; n < Sorting.size(); ++n) {
    if (!AddBufVal(kOrderList)) return false;
    SetBufVal(kOrderList, n, &Sorting[n], sizeof(TOrder));
  }
  return true;
}

// The colour of a face as the pixel takes it, or 0 for "not drawn". A value
// that is not a finite number, or beyond a 16-bit int, is never drawn.
int16_t FaceColour(double colour) {
  if (!std::isfinite(colour)) return 0;
  const double whole = std::trunc(colour);
  if (whole < -32768 || whole > 32767) return 0;
  return static_cast<int16_t>(whole);
}

void DrawFaces(bool shadow, int aShowSides) {
  const uint16_t count = GetNumVals(kOrderList);
  for (uint16_t i = 0; i < count; ++i) {
    GetBufVal(kOrderList, i, &Order, sizeof Order);
    GetBufVal(kPlaneList, Order.Ref, &Plane, sizeof Plane);
    const XYZ c0 = Corner(Plane.Vs[0]), c1 = Corner(Plane.Vs[1]), c2 = Corner(Plane.Vs[2]);
    const XYZ dir = Corner(Plane.Dir);
    if (Degenerate(Plane, c0, c1, c2)) continue;
    if (shadow && (CastsNoShadow(Plane.Vs[0]) || CastsNoShadow(Plane.Vs[1]) ||
                   CastsNoShadow(Plane.Vs[2]))) {
      continue;
    }
    TVertexXY p[3];
    for (int k = 0; k < 3; ++k) GetBufVal(kProjectedList, Plane.Vs[k], &p[k], sizeof p[k]);
    const int16_t colour =
        shadow ? static_cast<int16_t>(Sections[kShadowSection] + kShadowShade)
               : FaceColour(CalcPlaneColor(c0, c1, c2, dir, Plane.Color,
                                           static_cast<uint8_t>(aShowSides)));
    if (colour == 0) continue;
    GTri(p[0].Pos.X, p[0].Pos.Y, p[1].Pos.X, p[1].Pos.Y, p[2].Pos.X, p[2].Pos.Y, colour);
  }
}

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

void DispObject(int aSlot, int aShowSides) {
  const bool shadow = aSlot == 1;
  const uint16_t vertexes = GetNumVals(kVertexList);
  if (vertexes == 0) return;

  FreeBufType(kProjectedList);
  AllocBufType(kProjectedList, sizeof(TVertexXY));
  // In intro phases 2 and 3 the shadow pass has just ordered the faces for
  // the same camera: the object pass draws that order.
  const bool reuseOrder =
      !shadow && CurAction == kIntro && (CurSubAction == kShadowTurn || CurSubAction == kRise);
  if (!reuseOrder) {
    FreeBufType(kOrderList);
    AllocBufType(kOrderList, sizeof(TOrder));
  }

  SetEye();
  // A work list that cannot grow has been reported once; drawing on would
  // report every later vertex and face again, so this drawing stops.
  if (!ProjectVertexes(vertexes, shadow)) return;
  if (!reuseOrder && !SortFaces()) return;
  DrawFaces(shadow, aShowSides);
  if (CurAction == kIntro && CurSubAction == kLightSweep) DrawLightMarker();
}
