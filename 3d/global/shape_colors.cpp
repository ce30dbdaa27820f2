// Shape colours, two faces per step. Each lane does what CalcShapeColor
// does for its face, operation for operation; the branches of CalcShapeColor
// become selections by bit masks, each made from the very comparison it
// replaces, so a NaN takes the same way as there.
#include "3d/global/shape_colors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "3d/global/double_lanes.h"
#include "3d/global/glib_low.h"

namespace {

using namespace lanes;

M2 LoadMask(const uint64_t (&bits)[2]) {
  M2 m;
  std::memcpy(&m, bits, sizeof m);
  return m;
}

struct V3 {
  V2 x, y, z;
};

V2 Length(const V3& b) { return Sqrt(b.x * b.x + b.y * b.y + b.z * b.z); }

V2 Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// CalcVectorDiff(a, b) in each lane from b's length and a . b: 90 where b
// has no length.
V2 VectorDiff(V2 length, V2 dot) {
  const M2 none = length == Splat(0);
  // The lanes of no length divide by 1 instead, and are then replaced.
  const V2 divisor = Select(none, Splat(1), length);
  return Select(none, Splat(90), Splat(90) * (Splat(1) - dot / divisor));
}

void StorePair(double* out, size_t n, size_t count, V2 v) {
  if (2 * n + 1 < count) {
    std::memcpy(out + 2 * n, &v, sizeof v);
  } else {
    out[2 * n] = v[0];
  }
}

}  // namespace

void TShapeColors::Assign(const TPlaneShape* shapes, const uint8_t* colors, size_t count) {
  count_ = count;
  // A last face without a partner pairs with one of no section.
  pairs_.assign((count + 1) / 2, Pair{});
  for (size_t i = 0; i < (count + 1) / 2 * 2; ++i) {
    Pair& p = pairs_[i / 2];
    const size_t lane = i % 2;
    const bool known = i < count && colors[i] < kNumSectionSlots;
    const TPlaneShape shape = i < count ? shapes[i] : TPlaneShape{};
    XYZ turned = shape.Normal;
    if (CalcVectorDiff(shape.Normal, shape.DirVector) > 90) {
      turned = {-turned.X, -turned.Y, -turned.Z};
    }
    p.cx[lane] = shape.Center.X;
    p.cy[lane] = shape.Center.Y;
    p.cz[lane] = shape.Center.Z;
    p.nx[lane] = shape.Normal.X;
    p.ny[lane] = shape.Normal.Y;
    p.nz[lane] = shape.Normal.Z;
    p.tx[lane] = turned.X;
    p.ty[lane] = turned.Y;
    p.tz[lane] = turned.Z;
    p.none[lane] = known ? 0 : ~uint64_t{0};
    p.section[lane] = known ? colors[i] : 0;
  }
}

// The colours for one way of showing sides: 1 shows a face only from the
// side its Dir vertex lies on, 2 lights both sides alike, any other lights
// the side it winds toward. A block of faces at a time in three sweeps (the
// lengths of the vectors to the light, the brightness, the colour), each
// short enough for the roots and divisions of many faces to be under way at
// once.
template <int kShowSides>
void TShapeColors::CalcPairs(double* out) const {
  const XYZ light = Light, from = From;
  // The sections as doubles, as the colour formula takes them.
  double first[kNumSectionSlots], size[kNumSectionSlots];
  for (int s = 0; s < kNumSectionSlots; ++s) {
    first[s] = Sections[s];
    size[s] = SectionSizes[s];
  }
  // The normal that is lit, and the vector from a face's centre to a point.
  auto normal = [](const Pair& p) {
    return kShowSides == 1 ? V3{Load(p.tx), Load(p.ty), Load(p.tz)}
                           : V3{Load(p.nx), Load(p.ny), Load(p.nz)};
  };
  auto toward = [](const XYZ& point, const Pair& p) {
    return V3{Splat(point.X) - Load(p.cx), Splat(point.Y) - Load(p.cy),
              Splat(point.Z) - Load(p.cz)};
  };
  constexpr size_t kBlock = 64;
  V2 length[kBlock], dot[kBlock];
  for (size_t begin = 0; begin < pairs_.size(); begin += kBlock) {
    const Pair* block = pairs_.data() + begin;
    const size_t pairs = std::min(kBlock, pairs_.size() - begin);
    for (size_t k = 0; k < pairs; ++k) {
      const Pair& p = block[k];
      const V3 toLight = toward(light, p);
      length[k] = Length(toLight);
      dot[k] = Dot(normal(p), toLight);
    }
    for (size_t k = 0; k < pairs; ++k) {
      V2 brightness = Splat(180) - VectorDiff(length[k], dot[k]);
      if (kShowSides == 2) {
        // std::max(b, 180 - b): b unless b < 180 - b.
        const V2 turned = Splat(180) - brightness;
        brightness = Select(brightness < turned, turned, brightness);
      }
      length[k] = brightness - Splat(80);
    }
    for (size_t k = 0; k < pairs; ++k) {
      const Pair& p = block[k];
      M2 zero = LoadMask(p.none);
      if (kShowSides == 1) {
        // A face seen from behind is not drawn.
        const V3 toEye = toward(from, p);
        zero |= Splat(180) - VectorDiff(Length(toEye), Dot(normal(p), toEye)) < Splat(90);
      }
      const V2 brightness = length[k];
      const V2 start{first[p.section[0]], first[p.section[1]]};
      const V2 groups{size[p.section[0]], size[p.section[1]]};
      V2 color = start + groups * brightness * Splat(6) / Splat(100) + Splat(5);
      // std::max(color, start): color unless color < start.
      color = Select(color < start, start, color);
      StorePair(out, begin + k, count_, Select(zero, Splat(0), color));
    }
  }
}

void TShapeColors::Calc(uint8_t pShowSides, double* out) const {
  if (pShowSides == 1) {
    CalcPairs<1>(out);
  } else if (pShowSides == 2) {
    CalcPairs<2>(out);
  } else {
    CalcPairs<0>(out);
  }
}
