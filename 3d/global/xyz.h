// XYZ: points and vectors, the camera state and the projection, and the
// vector helpers of shading. All arithmetic in double precision.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

// A point or vector in world units; Z points up, the ground is Z = 0.
struct XYZ {
  double X, Y, Z;
};
static_assert(sizeof(XYZ) == 24);

// A screen point in pixels of the 320 x 200 frame.
struct XY {
  int16_t X, Y;
};
static_assert(sizeof(XY) == 4);

// Field of view over the whole width and height of the view window (radians).
inline constexpr double FieldOfView = 1.04719758;
// Degrees to radians.
inline constexpr double kDegToRad = 0.017453293;

extern XYZ From;                   // camera position
extern XYZ At;                     // where the camera looks: the origin
extern XYZ Up;                     // camera up: +Z after Init3D
extern XYZ Light;                  // the point light
extern double PCL, PCT, PCR, PCB;  // the view window in pixels
extern double ViewHalfWidth, ViewCenterX, ViewHalfHeight, ViewCenterY;
extern XYZ EyeForward, EyeRight, EyeUp, EyeShift;
extern double ViewScale;

void Init3D();
void SetEye();
// Projects a point into the frame (written out below: the renderer calls it
// for every vertex of every pass).
inline void XYZtoXY(XYZ point, int32_t* x, int32_t* y);
// Projects count points into out, each as XYZtoXY gives it with both
// coordinates kept to their low 16 bits (as the renderer stores them): the
// same bits, several points at a time.
void XYZtoXYMany(const XYZ* points, size_t count, XY* out);
double CalcDist(XYZ a, XYZ b);
void ScaleToDist(double distance, double* x, double* y, double* z);

void CalcCenter(XYZ p1, XYZ p2, XYZ p3, double* x, double* y, double* z);
void CalcPlaneNormal(XYZ p1, XYZ p2, XYZ p3, double* x, double* y, double* z);
double CalcVectorDiff(XYZ a, XYZ b);

// The cross product (p3 - p1) x (p2 - p1) that CalcPlaneNormal normalises:
// zero when the three corners lie on one line.
XYZ PlaneCross(XYZ p1, XYZ p2, XYZ p3);

// ---- The projection, written out -----------------------------------------

namespace xyz_detail {

inline double Dot(XYZ a, XYZ b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// To the nearest integer, halves to even, as nearbyint in the default mode:
// below 2^51 adding and taking away 1.5 x 2^52 leaves the integer that the
// addition rounded to, without a library call. (Zero may lose its sign.)
inline double Nearest(double v) {
  constexpr double kShifter = 0x1.8p52;
  if (!(v > -0x1p51 && v < 0x1p51)) return std::nearbyint(v);
  return (v + kShifter) - kShifter;
}

// A pixel coordinate as the coprocessor stores it: rounded to nearest with
// halves to even; beyond the 32-bit range, or not a number, it becomes the
// coprocessor's "integer indefinite", the most negative long.
inline int32_t ToPixel(double v) {
  const double r = Nearest(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace xyz_detail

inline void XYZtoXY(XYZ point, int32_t* x, int32_t* y) {
  using xyz_detail::Dot;
  const double depth = Dot(EyeForward, point) + EyeShift.Z;
  double h = (Dot(EyeRight, point) + EyeShift.X) * ViewScale;
  double v = (Dot(EyeUp, point) + EyeShift.Y) * ViewScale;
  // A depth that rounds to 0 (|depth| <= 0.5) is not divided by.
  if (xyz_detail::Nearest(depth) != 0) {
    h = h / depth;
    v = v / depth;
  }
  *x = xyz_detail::ToPixel(h * ViewHalfWidth + ViewCenterX);
  *y = xyz_detail::ToPixel(v * ViewHalfHeight + ViewCenterY);
}
