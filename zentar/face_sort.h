// ZENTAR: the renderer's order of drawing. Faces are drawn farthest first;
// faces at the same distance in the order of their numbers, as an insertion
// by falling distance leaves them (a stable sort). The distances -0 and +0
// are one, and a distance that is not a number sorts after every other (it
// ties with minus infinity).
#pragma once
#include <cstdint>
#include <vector>

#include "3d/global/3d.h"

namespace render {

// Puts the faces in that order: `faces` holds the entries (face number and
// distance) in face order, and comes back sorted (equal distances keep the
// order they came in). The order made last is tried first, so a camera that
// stands still costs one pass.
void SortFarthestFirst(std::vector<TOrder>* faces);

}  // namespace render
