// ZENTAR: the renderer's order of drawing. Faces are drawn farthest first;
// faces at the same distance in the order of their numbers, as an insertion
// by falling distance leaves them (a stable sort). The distances -0 and +0
// are one, and a distance that is not a number sorts after every other (it
// ties with minus infinity).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "3d/global/3d.h"

namespace render {

// Makes `order` the faces in that order: face faces[i] at distance
// dists[i], for i below n, given in face order (equal distances keep that
// order). The order made last is tried first, so a camera that stands
// still costs one pass.
void SortFarthestFirst(const double* dists, const uint16_t* faces, size_t n,
                       std::vector<TOrder>* order);

}  // namespace render
