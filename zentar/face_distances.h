// ZENTAR: the distances from the camera to the centres of the faces that
// the renderer orders, two faces at a time, each the very value CalcDist
// gives (the same operations on the same operands, lane by lane).
#pragma once
#include <cstdint>
#include <vector>

#include "3d/global/xyz.h"

namespace render {

// The centres of the faces to order, axis by axis, with their face numbers.
struct FaceCentres {
  std::vector<double> x, y, z;
  std::vector<uint16_t> faces;
  void Clear();
  void Add(uint16_t face, XYZ centre);
};

// Makes `dists` the distance from `from` of each centre, in the order they
// were added.
void MeasureFaces(XYZ from, const FaceCentres& centres, std::vector<double>* dists);

}  // namespace render
