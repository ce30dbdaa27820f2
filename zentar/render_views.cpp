// ZENTAR: the object renderer through checked views of the typed buffers.
// What does not depend on the camera is worked out once per loaded object
// (each face's corners checked, its degeneracy, centre, normal and Dir
// vector); each pass then reads the vertex list once, writes the projected
// list and the order list in place, and draws from the order it has just
// made (a bucket sort: linear in the faces as they spread). The work lists stay allocated between passes: a pass whose lists do
// not already hold what it would put in them is left to the checked calls
// (render_calls.cpp), which make them again and report as designed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "3d/global/buffer.h"
#include "3d/global/buffer_view.h"
#include "3d/global/tri.h"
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
  bool drawable = false;  // every corner and Dir index lies in the vertex list
  std::vector<Face> faces;
  std::vector<TPlaneShape> shapes;
  uint16_t sortable = 0;  // faces of a colour other than 0
  uint16_t lastVs2 = 0;   // corner 2 of the last such face, the sort's last read
};
ObjectCache Object;

// The order this renderer made last, as it left it in buffer type 3, and
// that type's stamp just after it was written.
std::vector<TOrder> Drawing;
uint32_t DrawingStamp = 0;

std::vector<XY> Projected;
std::vector<uint8_t> NoShadow;

void LoadCache(const BufView& vertexes, const BufView& planes) {
  Object = ObjectCache{};
  Object.vertexStamp = BufStamp(kVertexList);
  Object.planeStamp = BufStamp(kPlaneList);
  Object.faces.reserve(planes.count());
  Object.shapes.reserve(planes.count());
  for (uint16_t i = 0; i < planes.count(); ++i) {
    const TPlane p = planes.Get<TPlane>(i);
    if (p.Vs[0] >= vertexes.count() || p.Vs[1] >= vertexes.count() ||
        p.Vs[2] >= vertexes.count() || p.Dir >= vertexes.count()) {
      return;  // the calls report every read beyond the list
    }
    const XYZ c0 = vertexes.Get<TVertex>(p.Vs[0]).Pos, c1 = vertexes.Get<TVertex>(p.Vs[1]).Pos,
              c2 = vertexes.Get<TVertex>(p.Vs[2]).Pos, dir = vertexes.Get<TVertex>(p.Dir).Pos;
    Object.faces.push_back({{p.Vs[0], p.Vs[1], p.Vs[2]}, p.Color, Degenerate(p, c0, c1, c2)});
    Object.shapes.push_back(CalcPlaneShape(c0, c1, c2, dir));
    if (p.Color != 0) {
      ++Object.sortable;
      Object.lastVs2 = p.Vs[2];
    }
  }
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

// The sort of one pass: a key per face that orders as DrawnBefore does,
// farthest first, and the face it belongs to.
struct Keyed {
  uint64_t key;
  uint16_t ref;
  double dist;
};
std::vector<Keyed> Keys, Spare;

// Unsigned keys that rise as the distance falls. A distance that is not a
// number counts as the farthest-last (minus infinity), as DrawnBefore has it.
uint64_t DescendingKey(double dist) {
  double d = dist != dist ? -HUGE_VAL : dist;
  if (d == 0) d = 0;  // -0 and +0 are one distance
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const uint64_t rising = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
  return ~rising;
}

// A stable sort by the keys: the faces are dealt into up to 2,048 buckets by
// the top bits of their keys' spread, in face order, and each bucket is then
// put in order by insertion, which keeps equal keys in face order: the order
// a stable sort (and the design's insertion) gives. A bucket that is not small
// is sorted by key and face, the same order.
void BucketSort() {
  if (Keys.size() < 2) return;
  uint64_t low = Keys[0].key, high = low;
  for (const Keyed& k : Keys) {
    low = std::min(low, k.key);
    high = std::max(high, k.key);
  }
  const uint64_t spread = high - low;
  const int bits = spread == 0 ? 0 : 64 - __builtin_clzll(spread);
  const int shift = bits > 11 ? bits - 11 : 0;
  static uint32_t starts[2049];
  std::fill(std::begin(starts), std::end(starts), 0);
  for (const Keyed& k : Keys) ++starts[((k.key - low) >> shift) + 1];
  for (int b = 1; b <= 2048; ++b) starts[b] += starts[b - 1];
  Spare.resize(Keys.size());
  for (const Keyed& k : Keys) Spare[starts[(k.key - low) >> shift]++] = k;
  Keys.swap(Spare);
  // starts[b] is now the end of bucket b.
  uint32_t begin = 0;
  for (int b = 0; b < 2048 && begin < Keys.size(); ++b) {
    const uint32_t end = starts[b];
    if (end - begin > 32) {
      std::sort(Keys.begin() + begin, Keys.begin() + end, [](const Keyed& x, const Keyed& y) {
        return x.key < y.key || (x.key == y.key && x.ref < y.ref);
      });
    } else {
      for (uint32_t i = begin + 1; i < end; ++i) {
        const Keyed entry = Keys[i];
        uint32_t j = i;
        for (; j > begin && Keys[j - 1].key > entry.key; --j) Keys[j] = Keys[j - 1];
        Keys[j] = entry;
      }
    }
    begin = end;
  }
}

void Project(const Pass& pass, const BufView& vertexes, const BufView& projected) {
  const uint16_t count = vertexes.count();
  Projected.resize(count);
  if (pass.shadow) NoShadow.assign(count, 0);
  for (uint16_t i = 0; i < count; ++i) {
    XYZ p = vertexes.Get<TVertex>(i).Pos;
    if (!PassPoint(pass, &p)) NoShadow[i] = 1;
    int32_t x, y;
    XYZtoXY(p, &x, &y);
    // Made once and stored twice: read back from the vector, a value stored
    // in two halves would wait for both stores to reach memory.
    const XY point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    Projected[i] = point;
    projected.Set(i, TVertexXY{point});
  }
}

void Sort(const BufView& order) {
  Keys.clear();
  for (uint16_t i = 0; i < Object.faces.size(); ++i) {
    if (Object.faces[i].color == 0) continue;
    const double dist = CalcDist(From, Object.shapes[i].Center);
    Keys.push_back({DescendingKey(dist), i, dist});
  }
  BucketSort();
  Drawing.resize(Keys.size());
  for (uint16_t n = 0; n < Keys.size(); ++n) {
    const TOrder entry{Keys[n].ref, Keys[n].dist};  // stored twice, as in Project
    Drawing[n] = entry;
    order.Set(n, entry);
  }
}

bool CastsNoShadow(const Face& f) {
  return NoShadow[f.vs[0]] || NoShadow[f.vs[1]] || NoShadow[f.vs[2]];
}

void Draw(const Pass& pass) {
  for (const TOrder& entry : Drawing) {
    const Face& f = Object.faces[entry.Ref];
    const TPlaneShape& shape = Object.shapes[entry.Ref];
    if (f.degenerate) continue;
    if (pass.shadow && CastsNoShadow(f)) continue;
    const XY a = Projected[f.vs[0]], b = Projected[f.vs[1]], c = Projected[f.vs[2]];
    // On one row GTri fills nothing. One test, not two: whether two corners
    // share a row comes at random.
    if (((a.Y ^ b.Y) | (b.Y ^ c.Y)) == 0) continue;
    const int16_t colour = PassColour(
        pass,
        pass.shadow ? 0 : CalcShapeColor(shape, f.color, static_cast<uint8_t>(pass.showSides)));
    if (colour == 0) continue;
    GTri(a.X, a.Y, b.X, b.Y, c.X, c.Y, colour);
  }
}

// The working records as the calls would leave them: the last vertex read
// and projected, the last face and corner of the sort, the last entry drawn
// with its face and that face's Dir vertex.
void LeaveRecords(const Pass& pass, const BufView& vertexes, const BufView& planes) {
  const uint16_t last = static_cast<uint16_t>(vertexes.count() - 1);
  Vertex = vertexes.Get<TVertex>(last);
  VertexXY = TVertexXY{Projected[last]};
  if (!pass.reuseOrder && planes.count() > 0) {
    Plane = planes.Get<TPlane>(static_cast<uint16_t>(planes.count() - 1));
    if (Object.sortable > 0) Vertex = vertexes.Get<TVertex>(Object.lastVs2);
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
  if (!projected.Take(kProjectedList, sizeof(TVertexXY)) ||
      projected.count() != vertexes.count()) {
    return false;
  }
  if (pass.reuseOrder) {
    if (DrawingStamp == 0 || BufStamp(kOrderList) != DrawingStamp) return false;
  } else if (!order.Take(kOrderList, sizeof(TOrder)) || order.count() != Object.sortable) {
    return false;
  }

  SetEye();
  projected.Take(kProjectedList, sizeof(TVertexXY), BufView::kReadWrite);
  Project(pass, vertexes, projected);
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
