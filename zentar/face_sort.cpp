// The order of drawing in time linear in the faces: each face one 32-bit
// item (its level by distance above its position), dealt by two stable
// counting passes on the top bits and finished by an insertion; the result
// is that of a stable sort by distance. The last call's order and range are
// tried first. A spread that cannot be scaled goes to a plain stable sort.
// The reasoning and the figures: bench/renderer_notes.md.
#include "zentar/face_sort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "3d/global/double_lanes.h"

namespace render {
namespace {

// An item: level << indexBits | position in the input.
std::vector<uint32_t> Items, Dealt;
std::vector<uint32_t> Counts;        // per digit value, for the low digit and the high digit
size_t LastCount = 0;                // faces in the last call; Items then hold its order
double GuessNear = 0, GuessFar = 0;  // the last call's spread and a margin, for the next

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

using lanes::I2;
using lanes::M2;
using lanes::Select;
using lanes::V2;

// The items and the counts of both digits; the range of the distances (not
// a number left out).
void MakeItems(const double* dists, size_t n, const Scaling& s, double* nearest, double* farthest) {
  const uint32_t digits = uint32_t{1} << s.digitBits;
  Counts.assign(2 * digits, 0);
  uint32_t* low = Counts.data();
  uint32_t* high = low + digits;
  uint32_t* items = Items.data();
  const int indexBits = s.indexBits, lowShift = s.LowShift(), highShift = s.HighShift();
  auto count = [&](uint32_t item) {
    ++low[(item >> lowShift) & (digits - 1)];
    ++high[item >> highShift];
  };
  const V2 far = {s.far, s.far}, scale = {s.scale, s.scale}, top = {s.top, s.top}, zero = {0, 0};
  V2 near2 = {HUGE_VAL, HUGE_VAL}, far2 = {-HUGE_VAL, -HUGE_VAL};
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    V2 d;
    std::memcpy(&d, dists + i, sizeof d);
    // As Level, lane by lane.
    V2 x = (far - d) * scale;
    x = Select(x < top, x, top);
    x = Select(x < zero, zero, x);
    const I2 level = __builtin_convertvector(x, I2);
    const uint32_t a = static_cast<uint32_t>(level[0]) << indexBits | static_cast<uint32_t>(i);
    const uint32_t b = static_cast<uint32_t>(level[1]) << indexBits | static_cast<uint32_t>(i + 1);
    items[i] = a;
    items[i + 1] = b;
    count(a);
    count(b);
    near2 = Select(d < near2, d, near2);
    far2 = Select(d > far2, d, far2);
  }
  double near0 = std::min(near2[0], near2[1]), far0 = std::max(far2[0], far2[1]);
  for (; i < n; ++i) {
    const double d = dists[i];
    const uint32_t item = Level(s.far, s.scale, s.top, d) << indexBits | static_cast<uint32_t>(i);
    items[i] = item;
    count(item);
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

struct Faces {
  const double* dists;
  const uint16_t* numbers;
  void Put(size_t at, TOrder* out) const {
    out->Ref = numbers[at];
    out->Dist = dists[at];
  }
};

inline bool ItemBefore(uint32_t a, uint32_t b, const double* dists, const Scaling& s) {
  if ((a ^ b) >> s.indexBits) return a < b;
  const uint32_t mask = s.IndexMask();
  const double ra = Rank(dists[a & mask]), rb = Rank(dists[b & mask]);
  return ra > rb || (ra == rb && (a & mask) < (b & mask));
}

// Insertion over items in the order of their top bits, writing the entries
// out as they come right; false when more than `budget` moves would be
// needed.
bool FinishInto(const Faces& in, size_t n, const Scaling& s, size_t budget, TOrder* out) {
  uint32_t* a = Items.data();
  const uint32_t mask = s.IndexMask();
  in.Put(a[0] & mask, out);
  for (size_t i = 1; i < n; ++i) {
    const uint32_t k = a[i];
    const bool levelsApart = ((k ^ a[i - 1]) >> s.indexBits) != 0;
    if ((levelsApart && k > a[i - 1]) || !ItemBefore(k, a[i - 1], in.dists, s)) {
      in.Put(k & mask, out + i);
      continue;
    }
    const size_t stop = i > budget ? i - budget : 0;
    size_t j = i;
    do {
      a[j] = a[j - 1];
      --j;
    } while (j > stop && ItemBefore(k, a[j - 1], in.dists, s));
    a[j] = k;
    for (size_t m = j; m <= i; ++m) in.Put(a[m] & mask, out + m);
    budget -= i - j;
    if (budget == 0) return false;
  }
  return true;
}

// The last call's order, if it is still right, written out.
bool LastOrderHolds(const Faces& in, size_t n, TOrder* out) {
  if (LastCount != n) return false;
  const uint32_t mask = static_cast<uint32_t>((uint64_t{1} << IndexBits(n)) - 1);
  double prev = HUGE_VAL;
  uint32_t prevAt = 0;
  for (size_t k = 0; k < n; ++k) {
    const uint32_t at = Items[k] & mask;
    const double r = Rank(in.dists[at]);
    if (r > prev || (r == prev && at < prevAt)) return false;
    in.Put(at, out + k);
    prev = r;
    prevAt = at;
  }
  return true;
}

bool SortByLevels(const Faces& in, size_t n, TOrder* out) {
  if (IndexBits(n) > 16) return false;
  Items.resize(n);
  Dealt.resize(n);
  Scaling s;
  double nearest = HUGE_VAL, farthest = -HUGE_VAL;
  bool guessed = MakeScaling(n, GuessNear, GuessFar, &s);
  if (guessed) {
    MakeItems(in.dists, n, s, &nearest, &farthest);
    // Good while the distances fill at least a quarter of the guess.
    guessed = nearest >= GuessNear && farthest <= GuessFar &&
              (farthest - nearest) * 4 >= GuessFar - GuessNear;
  } else {
    for (size_t i = 0; i < n; ++i) {
      const double d = in.dists[i];
      nearest = d < nearest ? d : nearest;
      farthest = d > farthest ? d : farthest;
    }
  }
  const double margin = (farthest - nearest) / 8;
  GuessNear = nearest - margin;
  GuessFar = farthest + margin;
  if (!guessed) {
    if (!MakeScaling(n, nearest, farthest, &s)) return false;
    MakeItems(in.dists, n, s, &nearest, &farthest);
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

void StableSortInto(const Faces& in, size_t n, TOrder* out) {
  Items.resize(n);
  for (size_t i = 0; i < n; ++i) Items[i] = static_cast<uint32_t>(i);
  const double* dists = in.dists;
  std::stable_sort(Items.begin(), Items.end(),
                   [dists](uint32_t a, uint32_t b) { return Rank(dists[a]) > Rank(dists[b]); });
  for (size_t k = 0; k < n; ++k) in.Put(Items[k], out + k);
}

}  // namespace

void SortFarthestFirst(const double* dists, const uint16_t* faces, size_t n,
                       std::vector<TOrder>* order) {
  order->resize(n);
  const Faces in{dists, faces};
  TOrder* out = order->data();
  if (n == 1) in.Put(0, out);
  if (n < 2) return;
  if (!LastOrderHolds(in, n, out) && !SortByLevels(in, n, out)) StableSortInto(in, n, out);
  LastCount = n;
}

}  // namespace render
