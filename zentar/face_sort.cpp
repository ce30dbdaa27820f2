// The order of drawing in time linear in the faces: the distances are
// scaled onto 2^20 levels, farthest at 0, and dealt stably into that order
// by two passes of ten bits; faces that share a level are then put in order
// by their exact keys. The levels keep the order of the distances (each
// step of the scaling rounds monotonically), so only faces closer than a
// level to each other can still be out of order, and few are. Distances
// that cannot be scaled (not finite, or spread too wide or too narrow) are
// sorted by their keys alone.
#include "zentar/face_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {
namespace {

constexpr int kLevelBits = 10;
constexpr uint32_t kLevelMask = (1u << kLevelBits) - 1;
constexpr double kTopLevel = (1u << (2 * kLevelBits)) - 1;

struct Keyed {
  uint64_t key;  // rises as the distance falls
  TOrder entry;
  uint32_t level;
};
std::vector<Keyed> Keys, Spare;

// Unsigned keys that rise as the distance falls, a distance that is not a
// number lowest of all (minus infinity), -0 and +0 the same.
uint64_t DescendingKey(double dist) {
  double d = dist != dist ? -HUGE_VAL : dist;
  if (d == 0) d = 0;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const uint64_t rising = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
  return ~rising;
}

bool KeyBefore(const Keyed& a, const Keyed& b) { return a.key < b.key; }

// Stable: one pass of counting for ten bits of the level, from `from` into `to`.
void DealByLevel(const std::vector<Keyed>& from, std::vector<Keyed>* to, int shift) {
  uint32_t starts[kLevelMask + 2] = {};
  for (const Keyed& k : from) ++starts[((k.level >> shift) & kLevelMask) + 1];
  for (uint32_t b = 1; b <= kLevelMask; ++b) starts[b] += starts[b - 1];
  for (const Keyed& k : from) (*to)[starts[(k.level >> shift) & kLevelMask]++] = k;
}

// Insertion by key over an order that is all but right.
void FinishByKey() {
  for (size_t i = 1; i < Keys.size(); ++i) {
    if (Keys[i - 1].key <= Keys[i].key) continue;
    const Keyed k = Keys[i];
    size_t j = i;
    for (; j > 0 && Keys[j - 1].key > k.key; --j) Keys[j] = Keys[j - 1];
    Keys[j] = k;
  }
}

// The levels of the distances, or false when they cannot be made.
bool MakeLevels() {
  double nearest = HUGE_VAL, farthest = -HUGE_VAL;
  bool finite = true;
  for (const Keyed& k : Keys) {
    const double dist = k.entry.Dist;  // a copy: the entry is packed
    finite &= std::isfinite(dist);
    nearest = std::min(nearest, dist);
    farthest = std::max(farthest, dist);
  }
  const double scale = kTopLevel / (farthest - nearest);
  if (!finite || !(farthest > nearest) || !std::isfinite(scale)) return false;
  for (Keyed& k : Keys) {
    k.level = static_cast<uint32_t>(std::min((farthest - k.entry.Dist) * scale, kTopLevel));
  }
  return true;
}

}  // namespace

void SortFarthestFirst(std::vector<TOrder>* faces) {
  Keys.resize(faces->size());
  for (size_t i = 0; i < faces->size(); ++i) {
    Keys[i] = {DescendingKey((*faces)[i].Dist), (*faces)[i], 0};
  }
  if (MakeLevels()) {
    Spare.resize(Keys.size());
    DealByLevel(Keys, &Spare, 0);
    DealByLevel(Spare, &Keys, kLevelBits);
    FinishByKey();
  } else {
    std::stable_sort(Keys.begin(), Keys.end(), KeyBefore);
  }
  for (size_t i = 0; i < Keys.size(); ++i) (*faces)[i] = Keys[i].entry;
}

}  // namespace render
