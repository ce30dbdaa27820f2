// ZENTAR: the distances from the camera to the centres of the faces that
// the renderer orders, two faces at a time, each the very value CalcDist
// gives (the same operations on the same operands, lane by lane).
#pragma once
#include <cstdint>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/xyz.h"

namespace render {

// The centres of the faces to order, axis by axis, with their face numbers.
struct FaceCentres {
  std::vector<double> x, y, z;
  std::vector<uint16_t> faces;
  void Clear();
  void Add(uint16_t face, XYZ centre);
};

// Makes `entries` the faces in the order they were added, each with its
// distance from `from`.
void MeasureFaces(XYZ from, const FaceCentres& centres, std::vector<TOrder>* entries);

}  // namespace render
