// The distances two faces at a time, in lanes of doubles: the square root
// is the one correctly rounded operation everywhere, so each lane gives
// CalcDist's bits.
#include "zentar/face_distances.h"

#include <cmath>
#include <cstring>

#include "3d/global/double_lanes.h"

namespace render {

void FaceCentres::Clear() {
  x.clear();
  y.clear();
  z.clear();
  faces.clear();
}

void FaceCentres::Add(uint16_t face, XYZ centre) {
  x.push_back(centre.X);
  y.push_back(centre.Y);
  z.push_back(centre.Z);
  faces.push_back(face);
}

void MeasureFaces(XYZ from, const FaceCentres& centres, std::vector<double>* dists) {
  using lanes::Load, lanes::Sqrt, lanes::V2;
  const size_t n = centres.faces.size();
  dists->resize(n);
  double* out = dists->data();
  const V2 fx = {from.X, from.X}, fy = {from.Y, from.Y}, fz = {from.Z, from.Z};
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    // As CalcDist(from, centre): from - centre, squares summed left to right.
    const V2 dx = fx - Load(&centres.x[i]), dy = fy - Load(&centres.y[i]),
             dz = fz - Load(&centres.z[i]);
    const V2 dist = Sqrt(dx * dx + dy * dy + dz * dz);
    std::memcpy(out + i, &dist, sizeof dist);
  }
  if (i < n) out[i] = CalcDist(from, {centres.x[i], centres.y[i], centres.z[i]});
}

}  // namespace render
