// The renderer's order of drawing against its definition, a stable sort by
// falling distance (-0 equal to +0, not a number last, with minus
// infinity), over distances that tie, spread too wide or too narrow to
// scale, bunch up, and change from call to call as a camera moves or jumps:
// whatever the sort keeps from its last call must never show in its
// result. And the distances themselves: two at a time, each CalcDist's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "zentar/face_distances.h"
#include "zentar/face_sort.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rises as the distance falls; not a number as minus infinity, -0 as +0.
uint64_t DescendingKey(double dist) {
  double d = std::isnan(dist) ? -kInf : dist;
  if (d == 0) d = 0;
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const uint64_t rising = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
  return ~rising;
}

// The face numbers have gaps, as faces of colour 0 are left out.
uint16_t FaceNumber(size_t i) { return static_cast<uint16_t>(3 * i + 1); }

std::vector<TOrder> Expected(std::vector<TOrder> faces) {
  std::stable_sort(faces.begin(), faces.end(), [](const TOrder& a, const TOrder& b) {
    return DescendingKey(a.Dist) < DescendingKey(b.Dist);
  });
  return faces;
}

// Sorts the distances and compares every byte (face numbers, and each
// distance's bits: -0 stays -0, a NaN keeps its payload).
void ExpectSorted(const std::vector<double>& dists, const std::string& what) {
  std::vector<uint16_t> numbers(dists.size());
  std::vector<TOrder> inFaceOrder(dists.size());
  for (size_t i = 0; i < dists.size(); ++i) {
    numbers[i] = FaceNumber(i);
    inFaceOrder[i].Ref = numbers[i];
    inFaceOrder[i].Dist = dists[i];
  }
  const std::vector<TOrder> expected = Expected(inFaceOrder);
  std::vector<TOrder> order(5, TOrder{7, 7});  // made anew, whatever was there
  render::SortFarthestFirst(dists.data(), numbers.data(), dists.size(), &order);
  ASSERT_EQ(order.size(), expected.size()) << what;
  size_t first = 0;
  while (first < order.size() &&
         std::memcmp(&order[first], &expected[first], sizeof(TOrder)) == 0) {
    ++first;
  }
  EXPECT_EQ(first, order.size()) << what << ": first difference at " << first;
}

std::vector<double> Uniform(std::mt19937& random, size_t n, double low, double high) {
  std::uniform_real_distribution<double> d(low, high);
  std::vector<double> v(n);
  for (double& x : v) x = d(random);
  return v;
}

TEST(FaceSortTest, TrickyDistancesSortAsTheStableSortDoes) {
  std::mt19937 random(20261222);
  const double negativeNaN = -kNaN;
  struct Case {
    std::string what;
    std::vector<double> dists;
  };
  std::vector<Case> cases = {
      {"no faces", {}},
      {"one face", {2.5}},
      {"two equal", {1, 1}},
      {"two rising", {1, 2}},
      {"all equal", std::vector<double>(300, 4.25)},
      {"zeros of both signs", {0.0, -0.0, 0.0, 1, -0.0, -1, -0.0, 0.0}},
      {"not a number, last with minus infinity",
       {kNaN, 1, negativeNaN, -kInf, 2, kInf, kNaN, -kInf, 0.0}},
      {"infinities only", {kInf, -kInf, kInf, -kInf, kInf}},
      {"all not a number", {kNaN, kNaN, negativeNaN}},
      {"spread beyond the doubles", {1e308, -1e308, 0.0, 1, -1, 1e308, -0.0}},
      {"subnormals", {5e-324, 0.0, -5e-324, 1e-310, -0.0, 5e-324}},
      {"negative and positive", Uniform(random, 500, -10, 10)},
      {"the intro's few thousand", Uniform(random, 2204, 4.18, 5.19)},
      {"beyond the face numbers", Uniform(random, 70000, 0, 1)},
      {"many faces", Uniform(random, 25000, 1, 3)},
  };
  // A few steps of one double apart: levels cannot tell them apart.
  std::vector<double> ulps(400);
  for (double& x : ulps) {
    x = 1.0;
    for (unsigned k = random() % 4; k > 0; --k) x = std::nextafter(x, 2.0);
  }
  cases.push_back({"one ulp apart", ulps});
  // Bunched: all but one within a hair of each other, so that they share
  // levels, and one far away.
  std::vector<double> bunched = Uniform(random, 3000, 4.5, 4.5 + 1e-12);
  bunched[1234] = 1e6;
  cases.push_back({"bunched with one far", bunched});
  // Not a number among distances that scale.
  std::vector<double> nans = Uniform(random, 1000, 2, 3);
  for (size_t i = 0; i < nans.size(); i += 89) nans[i] = i % 2 ? kNaN : negativeNaN;
  cases.push_back({"not a number among many", nans});
  // Few values, many ties.
  std::vector<double> few(2000);
  for (double& x : few) x = static_cast<double>(random() % 16) / 4;
  cases.push_back({"few values", few});
  // A spread that scales, with infinities and NaN at its ends.
  std::vector<double> ends = Uniform(random, 1000, 2, 3);
  for (size_t i = 0; i < ends.size(); i += 97) ends[i] = i % 2 ? kInf : kNaN;
  ends[500] = -kInf;
  cases.push_back({"infinities among many", ends});

  for (const Case& c : cases) {
    ExpectSorted(c.dists, c.what);
    ExpectSorted(c.dists, c.what + ", again");
  }
}

// The distances of points on a sphere from a camera circling at `step`
// degrees a call, as the intro's shadow phase sees them.
std::vector<double> Circling(const std::vector<XYZ>& points, double degrees) {
  const double a = degrees * 3.14159265358979323846 / 180;
  const XYZ from{5 * std::cos(a), 5 * std::sin(a), 2};
  std::vector<double> d;
  for (const XYZ& p : points) d.push_back(CalcDist(from, p));
  return d;
}

TEST(FaceSortTest, WhatTheLastCallLeftNeverShows) {
  std::mt19937 random(7);
  std::vector<XYZ> points(1500);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (XYZ& p : points) p = {unit(random), unit(random), unit(random)};

  // The camera turns a little, stands still, turns on, jumps and comes back.
  for (double degrees : {0.0, 3.0, 6.0, 6.0, 6.0, 9.0, 190.0, 12.0, 12.0}) {
    ExpectSorted(Circling(points, degrees), "camera at " + std::to_string(degrees));
  }
  // The last order reversed, shuffled, and nearly right.
  std::vector<double> d = Circling(points, 0);
  ExpectSorted(d, "start");
  for (double& x : d) x = -x;
  ExpectSorted(d, "reversed");
  std::shuffle(d.begin(), d.end(), random);
  ExpectSorted(d, "shuffled");
  std::swap(d[10], d[11]);
  std::swap(d[700], d[1300]);
  ExpectSorted(d, "two swaps");
  // The range grows, shrinks and moves away from the last one.
  for (double& x : d) x = x * 100;
  ExpectSorted(d, "a hundred times wider");
  for (double& x : d) x = x / 1e4 + 50;
  ExpectSorted(d, "narrower and farther");
  // Ties and a NaN where the last order had them elsewhere.
  ExpectSorted({1, 2, 3, 4}, "rising");
  ExpectSorted({1, 1, 1, 1}, "then all equal");
  ExpectSorted({kNaN, 1, 2, 3}, "not a number first");
  ExpectSorted({1, kNaN, 2, 3}, "then second");
  // Another number of faces, then the first again.
  ExpectSorted(Uniform(random, 17, 0, 1), "seventeen faces");
  ExpectSorted(d, "the same again after another object");
}

TEST(FaceDistancesTest, EachIsCalcDistsForItsFace) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-3, 3);
  const XYZ from{4.5, -2.25, 1.75};
  for (size_t n : {0, 1, 2, 7, 64}) {
    render::FaceCentres centres;
    centres.Clear();
    std::vector<XYZ> points;
    for (size_t i = 0; i < n; ++i) {
      XYZ p{coordinate(random), coordinate(random), coordinate(random)};
      if (i == 3) p = from;                     // distance 0
      if (i == 5) p = {1e200, -1e200, 1e-200};  // the squares overflow
      points.push_back(p);
      centres.Add(static_cast<uint16_t>(2 * i + 5), p);
    }
    std::vector<double> dists(3);  // made anew, whatever was there
    render::MeasureFaces(from, centres, &dists);
    ASSERT_EQ(dists.size(), n);
    for (size_t i = 0; i < n; ++i) {
      const double expected = CalcDist(from, points[i]);
      EXPECT_EQ(centres.faces[i], 2 * i + 5);
      EXPECT_EQ(std::memcmp(&dists[i], &expected, sizeof expected), 0)
          << "face " << i << " of " << n;
    }
  }
}

}  // namespace
