// ZENTAR: the object renderer through the buffer layer's checked calls, one
// value at a time, as designed: the work lists released and made again, each
// value read into the working records. It serves any state of the lists, and
// every fault is reported where it occurs; the renderer uses it for the first
// pass of an object and whenever the lists are not as a pass leaves them.
#include <algorithm>
#include <vector>

#include "3d/global/buffer.h"
#include "3d/global/tri.h"
#include "zentar/render_parts.h"
#include "zentar/zentar.h"

namespace render {
namespace {

// The faces to order, gathered before they go into buffer type 3.
std::vector<TOrder> Sorting;
// Per vertex of the last shadow pass: 1 when it lies level with or above
// the light and has no shadow point.
std::vector<uint8_t> NoShadow;

XYZ Corner(uint16_t index) {
  GetBufVal(kVertexList, index, &Vertex, sizeof Vertex);
  return Vertex.Pos;
}

bool CastsNoShadow(uint16_t index) { return index >= NoShadow.size() || NoShadow[index]; }

// Projects every vertex into buffer type 2, at the vertex's own index.
// False when the list could not grow (the buffers have said so once).
bool ProjectVertexes(const Pass& pass, uint16_t count) {
  if (pass.shadow) NoShadow.assign(count, 0);
  for (uint16_t i = 0; i < count; ++i) {
    GetBufVal(kVertexList, i, &Vertex, sizeof Vertex);
    XYZ p = Vertex.Pos;
    if (!PassPoint(pass, &p)) NoShadow[i] = 1;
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
  std::stable_sort(Sorting.begin(), Sorting.end(), DrawnBefore);
  for (uint16_t n = 0; n < Sorting.size(); ++n) {
    if (!AddBufVal(kOrderList)) return false;
    SetBufVal(kOrderList, n, &Sorting[n], sizeof(TOrder));
  }
  return true;
}

void DrawFaces(const Pass& pass) {
  const uint16_t count = GetNumVals(kOrderList);
  for (uint16_t i = 0; i < count; ++i) {
    GetBufVal(kOrderList, i, &Order, sizeof Order);
    GetBufVal(kPlaneList, Order.Ref, &Plane, sizeof Plane);
    const XYZ c0 = Corner(Plane.Vs[0]), c1 = Corner(Plane.Vs[1]), c2 = Corner(Plane.Vs[2]);
    const XYZ dir = Corner(Plane.Dir);
    if (Degenerate(Plane, c0, c1, c2)) continue;
    if (pass.shadow &&
        (CastsNoShadow(Plane.Vs[0]) || CastsNoShadow(Plane.Vs[1]) || CastsNoShadow(Plane.Vs[2]))) {
      continue;
    }
    TVertexXY p[3];
    for (int k = 0; k < 3; ++k) GetBufVal(kProjectedList, Plane.Vs[k], &p[k], sizeof p[k]);
    const int16_t colour =
        PassColour(pass, pass.shadow ? 0
                                     : CalcPlaneColor(c0, c1, c2, dir, Plane.Color,
                                                      static_cast<uint8_t>(pass.showSides)));
    if (colour == 0) continue;
    GTri(p[0].Pos.X, p[0].Pos.Y, p[1].Pos.X, p[1].Pos.Y, p[2].Pos.X, p[2].Pos.Y, colour);
  }
}

}  // namespace

void DrawThroughCalls(const Pass& pass) {
  const uint16_t vertexes = GetNumVals(kVertexList);
  FreeBufType(kProjectedList);
  AllocBufType(kProjectedList, sizeof(TVertexXY));
  if (!pass.reuseOrder) {
    FreeBufType(kOrderList);
    AllocBufType(kOrderList, sizeof(TOrder));
  }
  SetEye();
  // A work list that cannot grow has been reported once; drawing on would
  // report every later vertex and face again, so this drawing stops.
  if (!ProjectVertexes(pass, vertexes)) return;
  if (!pass.reuseOrder && !SortFaces()) return;
  DrawFaces(pass);
}

}  // namespace render
