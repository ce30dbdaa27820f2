// Shape colours: CalcShapeColor for every face of an object at once, for a
// renderer whose light moves every frame. The faces' shapes are laid out by
// coordinate, two faces side by side, once per object; each Calc then works
// on two faces per step with the very same IEEE operations in the same
// order as CalcShapeColor, so every colour has the same bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "3d/global/3d.h"

class TShapeColors {
 public:
  // Copies the shapes and colour sections of count faces.
  void Assign(const TPlaneShape* shapes, const uint8_t* colors, size_t count);
  size_t size() const { return count_; }
  // out[i] = CalcShapeColor(shapes[i], colors[i], pShowSides) for every face,
  // under the present Light, From, Sections and SectionSizes.
  void Calc(uint8_t pShowSides, double* out) const;

 private:
  // Two faces side by side, lane 0 and lane 1.
  struct alignas(16) Pair {
    double cx[2], cy[2], cz[2];  // centre
    double nx[2], ny[2], nz[2];  // normal as it winds
    double tx[2], ty[2], tz[2];  // normal turned toward the Dir vertex (one-sided)
    uint64_t none[2];            // all ones: a section beyond the table, colour 0
    uint8_t section[2];          // the section, 0 where there is none
  };
  template <int kShowSides>
  void CalcPairs(double* out) const;

  std::vector<Pair> pairs_;
  size_t count_ = 0;
};
