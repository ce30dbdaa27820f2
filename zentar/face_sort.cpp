// The order of drawing in time linear in the faces. Each face becomes one
// 32-bit item: its level (the distance scaled onto the steps that the bits
// above its position leave, farthest at 0) above its position in the input.
// Two stable counting passes deal the items by the top bits of their levels
// (all of them for a few thousand faces); an insertion then finishes the few
// that share those bits, by the rest of the item and, where the levels are
// equal, by the distances themselves. The level only ever falls as the
// distance grows (each step of the scaling rounds monotonically, and the
// clamps keep it so), so faces whose levels differ are in the right order.
//
// What is kept between calls makes the usual cases cheap without changing
// any result: the last order is tried first (a camera that stands still
// gives the same order, checked in one pass), and the last call's range of
// distances, with a margin, scales the levels, so that they are made in the
// same pass that finds the range (a range that does not fit is made again).
// A spread that cannot be scaled (no finite spread, or one so wide or
// narrow that the levels mean nothing) is left to a plain stable sort, as
// is an insertion that would take more than a few moves per face.
//
// Only the fields of the entries are read and written, never whole packed
// entries: a copy of a 10-byte entry is two stores that a load of its
// distance cannot be forwarded from.
#include "zentar/face_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace render {
namespace {

// An item: level << indexBits | position in the input.
std::vector<uint32_t> Items, Dealt;
std::vector<uint32_t> Counts;  // per digit value, for the low digit and the high digit
std::vector<TOrder> Sorted;
size_t LastCount = 0;  // faces in the last call; Items then hold its order
double GuessNear = 0, GuessFar = 0;

// The distance as the order takes it: not a number as minus infinity; -0
// and +0 compare equal anyway.
inline double Rank(double dist) { return dist != dist ? -HUGE_VAL : dist; }

struct Scaling {
  int indexBits, levelBits, digitBits;
  double far, scale, top;
  int LowShift() const { return indexBits + levelBits - 2 * digitBits; }
  int HighShift() const { return indexBits + levelBits - digitBits; }
  uint32_t IndexMask() const { return static_cast<uint32_t>((uint64_t{1} << indexBits) - 1); }
};

int IndexBits(size_t n) { return std::max(1, static_cast<int>(std::bit_width(n - 1))); }

// The item layout for n faces, levels from `far` (0) to `near` (the top);
// false when that spread gives no levels.
bool MakeScaling(size_t n, double near, double far, Scaling* s) {
  s->indexBits = IndexBits(n);
  s->levelBits = 32 - s->indexBits;
  // Top bits enough for about 2^20 levels with a few thousand faces, so
  // that faces sharing them are rare, while the counts stay small.
  s->digitBits = std::min(std::clamp((static_cast<int>(std::bit_width(n)) + 1) / 2 + 4, 8, 11),
                          s->levelBits / 2);
  s->top = std::ldexp(1.0, s->levelBits) - 1;
  s->far = far;
  s->scale = s->top / (far - near);
  return far > near && s->scale > 0 && std::isfinite(s->scale);
}

inline uint32_t Level(double far, double scale, double top, double dist) {
  double x = (far - dist) * scale;
  x = x < top ? x : top;  // not a number, like minus infinity, to the top
  x = x < 0 ? 0 : x;
  return static_cast<uint32_t>(static_cast<int32_t>(x));
}

// The items and the counts of both digits; the range of the distances (not
// a number left out).
void MakeItems(const TOrder* in, size_t n, const Scaling& s, double* nearest, double* farthest) {
  const uint32_t digits = uint32_t{1} << s.digitBits;
  Counts.assign(2 * digits, 0);
  uint32_t* low = Counts.data();
  uint32_t* high = low + digits;
  uint32_t* items = Items.data();
  const double far = s.far, scale = s.scale, top = s.top;
  const int indexBits = s.indexBits, lowShift = s.LowShift(), highShift = s.HighShift();
  double near0 = HUGE_VAL, far0 = -HUGE_VAL;
  for (size_t i = 0; i < n; ++i) {
    const double d = in[i].Dist;
    const uint32_t item = Level(far, scale, top, d) << indexBits | static_cast<uint32_t>(i);
    items[i] = item;
    ++low[(item >> lowShift) & (digits - 1)];
    ++high[item >> highShift];
    near0 = d < near0 ? d : near0;
    far0 = d > far0 ? d : far0;
  }
  *nearest = near0;
  *farthest = far0;
}

void StartsFromCounts(uint32_t* c, uint32_t digits) {
  uint32_t sum = 0;
  for (uint32_t b = 0; b < digits; ++b) {
    const uint32_t here = c[b];
    c[b] = sum;
    sum += here;
  }
}

// Stable: one counting pass on the digit at `shift`.
void Deal(const uint32_t* from, uint32_t* to, size_t n, uint32_t* starts, int shift,
          uint32_t digits) {
  for (size_t k = 0; k < n; ++k) {
    const uint32_t item = from[k];
    to[starts[(item >> shift) & (digits - 1)]++] = item;
  }
}

inline void Put(const TOrder* in, size_t at, TOrder* out) {
  out->Ref = in[at].Ref;
  out->Dist = in[at].Dist;
}

inline bool ItemBefore(uint32_t a, uint32_t b, const TOrder* in, const Scaling& s) {
  if ((a ^ b) >> s.indexBits) return a < b;
  const uint64_t mask = s.IndexMask();
  const double ra = Rank(in[a & mask].Dist), rb = Rank(in[b & mask].Dist);
  return ra > rb || (ra == rb && (a & mask) < (b & mask));
}

// Insertion over items in the order of their top bits, writing the entries
// out as they come right; false when more than `budget` moves would be
// needed.
bool FinishInto(const TOrder* in, size_t n, const Scaling& s, size_t budget, TOrder* out) {
  uint32_t* a = Items.data();
  const uint64_t mask = s.IndexMask();
  Put(in, a[0] & mask, out);
  for (size_t i = 1; i < n; ++i) {
    const uint32_t k = a[i];
    const bool levelsApart = ((k ^ a[i - 1]) >> s.indexBits) != 0;
    if ((levelsApart && k > a[i - 1]) || !ItemBefore(k, a[i - 1], in, s)) {
      Put(in, k & mask, out + i);
      continue;
    }
    const size_t stop = i > budget ? i - budget : 0;
    size_t j = i;
    do {
      a[j] = a[j - 1];
      --j;
    } while (j > stop && ItemBefore(k, a[j - 1], in, s));
    a[j] = k;
    for (size_t m = j; m <= i; ++m) Put(in, a[m] & mask, out + m);
    budget -= i - j;
    if (budget == 0) return false;
  }
  return true;
}

// The last call's order, if it is still right, written out.
bool LastOrderHolds(const TOrder* in, size_t n, TOrder* out) {
  if (LastCount != n) return false;
  const uint64_t mask = (uint64_t{1} << IndexBits(n)) - 1;
  double prev = HUGE_VAL;
  uint64_t prevAt = 0;
  for (size_t k = 0; k < n; ++k) {
    const uint64_t at = Items[k] & mask;
    const double r = Rank(in[at].Dist);
    if (r > prev || (r == prev && at < prevAt)) return false;
    Put(in, at, out + k);
    prev = r;
    prevAt = at;
  }
  return true;
}

bool SortByLevels(const TOrder* in, size_t n, TOrder* out) {
  if (IndexBits(n) > 16) return false;
  Items.resize(n);
  Dealt.resize(n);
  Scaling s;
  double nearest = HUGE_VAL, farthest = -HUGE_VAL;
  bool guessed = MakeScaling(n, GuessNear, GuessFar, &s);
  if (guessed) {
    MakeItems(in, n, s, &nearest, &farthest);
    // Good while the distances fill at least a quarter of the guess.
    guessed = nearest >= GuessNear && farthest <= GuessFar &&
              (farthest - nearest) * 4 >= GuessFar - GuessNear;
  } else {
    for (size_t i = 0; i < n; ++i) {
      const double d = in[i].Dist;
      nearest = d < nearest ? d : nearest;
      farthest = d > farthest ? d : farthest;
    }
  }
  const double margin = (farthest - nearest) / 8;
  GuessNear = nearest - margin;
  GuessFar = farthest + margin;
  if (!guessed) {
    if (!MakeScaling(n, nearest, farthest, &s)) return false;
    MakeItems(in, n, s, &nearest, &farthest);
  }
  const uint32_t digits = uint32_t{1} << s.digitBits;
  uint32_t* low = Counts.data();
  uint32_t* high = low + digits;
  StartsFromCounts(low, digits);
  StartsFromCounts(high, digits);
  Deal(Items.data(), Dealt.data(), n, low, s.LowShift(), digits);
  Deal(Dealt.data(), Items.data(), n, high, s.HighShift(), digits);
  return FinishInto(in, n, s, 4 * n + 16, out);
}

void StableSortInto(const TOrder* in, size_t n, TOrder* out) {
  Items.resize(n);
  for (size_t i = 0; i < n; ++i) Items[i] = static_cast<uint32_t>(i);
  std::stable_sort(Items.begin(), Items.end(),
                   [in](uint32_t a, uint32_t b) { return Rank(in[a].Dist) > Rank(in[b].Dist); });
  for (size_t k = 0; k < n; ++k) Put(in, Items[k], out + k);
}

}  // namespace

void SortFarthestFirst(std::vector<TOrder>* faces) {
  const size_t n = faces->size();
  if (n < 2) return;
  const TOrder* in = faces->data();
  Sorted.resize(n);
  TOrder* out = Sorted.data();
  if (!LastOrderHolds(in, n, out) && !SortByLevels(in, n, out)) StableSortInto(in, n, out);
  LastCount = n;
  faces->swap(Sorted);
}

}  // namespace render
