// ZENTAR: the object renderer through checked views of the typed buffers.
// What does not depend on the camera is worked out once per loaded object
// (each face's corners checked, its degeneracy, centre, normal and Dir
// vector, the points as the intro lifts them), what depends only on the
// light once per light (the shadow points, the shades of the faces); each
// pass then projects, writes the projected list and the order list in
// place, and draws from the order it has just made. The work lists stay
// allocated between passes: a pass whose lists do not already hold what it
// would put in them is left to the checked calls (render_calls.cpp), which
// make them again and report as designed.
#include <cstring>
#include <vector>

#include "3d/global/buffer.h"
#include "3d/global/buffer_view.h"
#include "3d/global/shape_colors.h"
#include "3d/global/tri.h"
#include "zentar/face_distances.h"
#include "zentar/face_sort.h"
#include "zentar/render_parts.h"
#include "zentar/zentar.h"

namespace render {
namespace {

// A face as every pass needs it; its shape, for shading, is kept apart.
struct Face {
  uint16_t vs[3];
  uint8_t color;
  bool degenerate;  // never drawn
};

// The loaded object, kept while buffer types 0 and 1 stay as they were.
struct ObjectCache {
  uint32_t vertexStamp = 0, planeStamp = 0;
  bool drawable = false;            // every corner and Dir index lies in the vertex list
  std::vector<XYZ> points, lifted;  // each vertex as it is and as the intro lifts it
  std::vector<Face> faces;
  std::vector<TPlaneShape> shapes;
  TShapeColors shading;  // the shapes laid out for shading
  FaceCentres ordered;   // the faces of a colour other than 0, which the order holds
};
ObjectCache Object;  // this renderer's, made again when the lists' stamps change

// What a pass works out for a light, kept for the next pass under the same
// light (the light stands still while the camera circles).
struct ShadowCache {
  bool valid = false;
  XYZ light{};
  bool lifted = false;
  std::vector<XYZ> points;    // each vertex cast on the ground
  std::vector<uint8_t> none;  // 1: level with the light or above, no shadow
};
ShadowCache Shadow;  // this renderer's, for the shadow pass

// The faces' colours for a light, camera and section table, kept likewise.
struct ShadeCache {
  bool valid = false;
  XYZ light{}, from{};
  int showSides = 0;
  int16_t sections[kNumSectionSlots], sizes[kNumSectionSlots];
  std::vector<double> shades;    // each face's CalcShapeColor
  std::vector<int16_t> colours;  // each face's colour as the pixels take it
};
ShadeCache Shades;  // this renderer's, for the object pass

// The order this renderer made last, as it left it in buffer type 3, and
// that type's stamp just after it was written.
std::vector<TOrder> Drawing;
uint32_t DrawingStamp = 0;

// The pass's working lists, this renderer's, kept allocated between passes:
// the projected points (copied into buffer type 2) and the triangles to fill.
std::vector<TVertexXY> Projected;
TriangleColumns Filling;

bool SameBits(const XYZ& a, const XYZ& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void LoadCache(const BufView& vertexes, const BufView& planes) {
  Object = ObjectCache{};
  Shadow.valid = false;
  Shades.valid = false;
  Object.vertexStamp = BufStamp(kVertexList);
  Object.planeStamp = BufStamp(kPlaneList);
  for (uint16_t i = 0; i < vertexes.count(); ++i) {
    const XYZ p = vertexes.Get<TVertex>(i).Pos;
    Object.points.push_back(p);
    Object.lifted.push_back({p.X, p.Y + kIntroShiftY, p.Z + kIntroLiftZ});
  }
  Object.faces.reserve(planes.count());
  Object.shapes.reserve(planes.count());
  for (uint16_t i = 0; i < planes.count(); ++i) {
    const TPlane p = planes.Get<TPlane>(i);
    if (p.Vs[0] >= vertexes.count() || p.Vs[1] >= vertexes.count() || p.Vs[2] >= vertexes.count() ||
        p.Dir >= vertexes.count()) {
      return;  // the calls report every read beyond the list
    }
    const XYZ c0 = Object.points[p.Vs[0]], c1 = Object.points[p.Vs[1]], c2 = Object.points[p.Vs[2]],
              dir = Object.points[p.Dir];
    Object.faces.push_back({{p.Vs[0], p.Vs[1], p.Vs[2]}, p.Color, Degenerate(p, c0, c1, c2)});
    Object.shapes.push_back(CalcPlaneShape(c0, c1, c2, dir));
    if (p.Color != 0) Object.ordered.Add(i, Object.shapes.back().Center);
  }
  std::vector<uint8_t> sections(Object.faces.size());
  for (size_t i = 0; i < sections.size(); ++i) sections[i] = Object.faces[i].color;
  Object.shading.Assign(Object.shapes.data(), sections.data(), sections.size());
  Object.drawable = true;
  Drawing.clear();
  DrawingStamp = 0;
}

bool ObjectReady(const BufView& vertexes, const BufView& planes) {
  if (Object.vertexStamp != BufStamp(kVertexList) || Object.planeStamp != BufStamp(kPlaneList) ||
      Object.vertexStamp == 0) {
    LoadCache(vertexes, planes);
  }
  return Object.drawable;
}

// Each vertex as PassPoint takes it for the shadow pass under this light
// (lifted in the intro).
void CastShadow(bool lifted) {
  if (Shadow.valid && Shadow.lifted == lifted && SameBits(Shadow.light, Light)) return;
  const Pass shadow{true, false, 0};
  Shadow.points.resize(Object.points.size());
  Shadow.none.resize(Object.points.size());
  for (size_t i = 0; i < Object.points.size(); ++i) {
    XYZ p = Object.points[i];
    Shadow.none[i] = !PassPoint(shadow, &p);
    Shadow.points[i] = p;
  }
  Shadow.light = Light;
  Shadow.lifted = lifted;
  Shadow.valid = true;
}

// The points that the pass projects.
const std::vector<XYZ>& PassPoints(const Pass& pass) {
  // The main loop's CurAction, read here as designed: the intro lifts the
  // object.
  const bool lifted = CurAction == kIntroAction;
  if (!pass.shadow) return lifted ? Object.lifted : Object.points;
  CastShadow(lifted);
  return Shadow.points;
}

// Project, Sort and Draw stay functions of their own, out of the web build's
// instrumentation of what may wait (bench/renderer_notes.md).
[[gnu::noinline]] void Project(const Pass& pass, const BufView& projected) {
  const std::vector<XYZ>& points = PassPoints(pass);
  Projected.resize(points.size());
  // A TVertexXY is its XY and nothing more.
  static_assert(sizeof(TVertexXY) == sizeof(XY));
  XYZtoXYMany(points.data(), points.size(), reinterpret_cast<XY*>(Projected.data()));
  projected.SetFirst(Projected.data(), static_cast<uint16_t>(Projected.size()));
}

std::vector<double> Distances;  // of the ordered faces, in face order

[[gnu::noinline]] void Sort(const BufView& order) {
  MeasureFaces(From, Object.ordered, &Distances);
  SortFarthestFirst(Distances.data(), Object.ordered.faces.data(), Distances.size(), &Drawing);
  order.SetFirst(Drawing.data(), static_cast<uint16_t>(Drawing.size()));
}

// Every face's colour in the object pass; the same light, sections and
// (for the sides shown by the camera) camera give the same colours.
const std::vector<int16_t>& ShadeFaces(const Pass& pass) {
  const bool sameFrom = pass.showSides != 1 || SameBits(Shades.from, From);
  if (Shades.valid && Shades.showSides == pass.showSides && sameFrom &&
      SameBits(Shades.light, Light) &&
      std::memcmp(Shades.sections, Sections, sizeof Shades.sections) == 0 &&
      std::memcmp(Shades.sizes, SectionSizes, sizeof Shades.sizes) == 0) {
    return Shades.colours;
  }
  const size_t count = Object.faces.size();
  Shades.shades.resize(count);
  Object.shading.Calc(static_cast<uint8_t>(pass.showSides), Shades.shades.data());
  Shades.colours.resize(count);
  for (size_t i = 0; i < count; ++i) Shades.colours[i] = PassColour(pass, Shades.shades[i]);
  Shades.valid = true;
  Shades.showSides = pass.showSides;
  Shades.light = Light;
  Shades.from = From;
  std::memcpy(Shades.sections, Sections, sizeof Shades.sections);
  std::memcpy(Shades.sizes, SectionSizes, sizeof Shades.sizes);
  return Shades.colours;
}

// The triangles of the pass in the order of drawing. Every face is written
// and only those drawn are kept, without a branch (bench/renderer_notes.md).
// A shadow pass draws in one colour, and not the faces with a corner that
// casts no shadow; the object pass in the faces' shades.
template <bool kShadow>
size_t ListTriangles(const int16_t* colours, int16_t shadowColour) {
  static_assert(sizeof(TriCorner) == sizeof(XY));
  const uint8_t* none = Shadow.none.data();
  TriCorner *a = Filling.a.data(), *b = Filling.b.data(), *c = Filling.c.data();
  int16_t* colour = Filling.colour.data();
  size_t kept = 0;
  for (const TOrder& entry : Drawing) {
    const Face& f = Object.faces[entry.Ref];
    const XY p = Projected[f.vs[0]].Pos, q = Projected[f.vs[1]].Pos, r = Projected[f.vs[2]].Pos;
    const int16_t shade = kShadow ? shadowColour : colours[entry.Ref];
    const bool castsNone = kShadow && (none[f.vs[0]] | none[f.vs[1]] | none[f.vs[2]]) != 0;
    // On one row GTri fills nothing.
    const bool oneRow = ((p.Y ^ q.Y) | (q.Y ^ r.Y)) == 0;
    a[kept] = {p.X, p.Y}, b[kept] = {q.X, q.Y}, c[kept] = {r.X, r.Y};
    colour[kept] = shade;
    kept += static_cast<size_t>(!f.degenerate & !castsNone & !oneRow & (shade != 0));
  }
  return kept;
}

[[gnu::noinline]] void Draw(const Pass& pass) {
  Filling.Reserve(Drawing.size());
  const size_t kept = pass.shadow ? ListTriangles<true>(nullptr, PassColour(pass, 0))
                                  : ListTriangles<false>(ShadeFaces(pass).data(), 0);
  GTris(Filling, kept);
}

// The working records as the calls would leave them: the last vertex read
// and projected, the last face and corner of the sort, the last entry drawn
// with its face and that face's Dir vertex.
void LeaveRecords(const Pass& pass, const BufView& vertexes, const BufView& planes) {
  const uint16_t last = static_cast<uint16_t>(vertexes.count() - 1);
  Vertex = vertexes.Get<TVertex>(last);
  VertexXY = Projected[last];
  if (!pass.reuseOrder && planes.count() > 0) {
    Plane = planes.Get<TPlane>(static_cast<uint16_t>(planes.count() - 1));
    if (!Object.ordered.faces.empty()) {
      Vertex = vertexes.Get<TVertex>(Object.faces[Object.ordered.faces.back()].vs[2]);
    }
  }
  if (!Drawing.empty()) {
    Order = Drawing.back();
    Plane = planes.Get<TPlane>(Order.Ref);
    Vertex = vertexes.Get<TVertex>(Plane.Dir);
  }
}

}  // namespace

bool DrawThroughViews(const Pass& pass) {
  BufView vertexes, planes, projected, order;
  if (!vertexes.Take(kVertexList, sizeof(TVertex)) || !planes.Take(kPlaneList, sizeof(TPlane)) ||
      !ObjectReady(vertexes, planes)) {
    return false;
  }
  // The lists must already hold one value per vertex and, for an order to
  // make, one per face of a colour; an order to reuse must be this
  // renderer's own, untouched since.
  if (!projected.Take(kProjectedList, sizeof(TVertexXY)) || projected.count() != vertexes.count()) {
    return false;
  }
  if (pass.reuseOrder) {
    if (DrawingStamp == 0 || BufStamp(kOrderList) != DrawingStamp) return false;
  } else if (!order.Take(kOrderList, sizeof(TOrder)) ||
             order.count() != Object.ordered.faces.size()) {
    return false;
  }

  SetEye();
  projected.Take(kProjectedList, sizeof(TVertexXY), BufView::kReadWrite);
  Project(pass, projected);
  if (!pass.reuseOrder) {
    order.Take(kOrderList, sizeof(TOrder), BufView::kReadWrite);
    Sort(order);
    DrawingStamp = BufStamp(kOrderList);
  }
  Draw(pass);
  LeaveRecords(pass, vertexes, planes);
  return true;
}

}  // namespace render
