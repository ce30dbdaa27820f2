// XYZ: the camera state, the viewing transform and the projection, and the
// vector helpers of shading. Every formula keeps its order of operations, so
// the doubles come out the same on every host.
#include "3d/global/xyz.h"

#include <cmath>

// The scene, the program's to set: the camera's place (From), where it looks
// (At, the origin), its up (Up, +Z once Init3D ran) and the point light.
// The renderer and the shading read them.
XYZ From, At, Up, Light;
// The view window in pixels, SetView's; Init3D derives the four below.
double PCL, PCT, PCR, PCB;
// Init3D's: the view window's half sizes and centre, for the projection.
double ViewHalfWidth, ViewCenterX, ViewHalfHeight, ViewCenterY;
// SetEye's: the viewing transform (the eye's axes and the shift that puts
// From at the origin), kept when the camera has no direction.
XYZ EyeForward, EyeRight, EyeUp, EyeShift;
// SetEye's: the projection's scale from the field of view.
double ViewScale;

namespace {

using xyz_detail::Dot;

double Length(XYZ a) { return std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z); }

XYZ Over(XYZ a, double d) { return {a.X / d, a.Y / d, a.Z / d}; }

}  // namespace

void Init3D() {
  ViewHalfWidth = (PCR - PCL) / 2;
  ViewCenterX = PCL + ViewHalfWidth;
  ViewHalfHeight = (PCT - PCB) / 2;
  ViewCenterY = PCB + ViewHalfHeight;
  Up.Z = 1.0;
}

void SetEye() {
  ViewScale = std::cos(FieldOfView / 2) / std::sin(FieldOfView / 2);
  const XYZ d{At.X - From.X, At.Y - From.Y, At.Z - From.Z};
  const XYZ s{Up.Y * d.Z - Up.Z * d.Y, Up.Z * d.X - Up.X * d.Z, Up.X * d.Y - Up.Y * d.X};
  const double dLength = Length(d);
  const double sLength = Length(s);
  // A camera at At or straight above or below it has no viewing direction
  // or no right: the last good transform stays.
  if (dLength == 0 || sLength == 0) return;
  EyeForward = Over(d, dLength);
  EyeRight = Over(s, sLength);
  const XYZ u{EyeForward.Y * EyeRight.Z - EyeForward.Z * EyeRight.Y,
              EyeForward.Z * EyeRight.X - EyeForward.X * EyeRight.Z,
              EyeForward.X * EyeRight.Y - EyeForward.Y * EyeRight.X};
  EyeUp = Over(u, Length(u));
  EyeShift = {-Dot(EyeRight, From), -Dot(EyeUp, From), -Dot(EyeForward, From)};
}

double CalcDist(XYZ a, XYZ b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void ScaleToDist(double distance, double* x, double* y, double* z) {
  const double length = std::sqrt(*x * *x + *y * *y + *z * *z);
  // A vector of length 0 has no direction to keep: it stays as it is.
  if (length == 0) return;
  const double f = distance / length;
  *x = *x * f;
  *y = *y * f;
  *z = *z * f;
}

void CalcCenter(XYZ p1, XYZ p2, XYZ p3, double* x, double* y, double* z) {
  *x = (p1.X + p2.X + p3.X) / 3;
  *y = (p1.Y + p2.Y + p3.Y) / 3;
  *z = (p1.Z + p2.Z + p3.Z) / 3;
}

XYZ PlaneCross(XYZ p1, XYZ p2, XYZ p3) {
  const XYZ a{p2.X - p1.X, p2.Y - p1.Y, p2.Z - p1.Z};
  const XYZ b{p3.X - p1.X, p3.Y - p1.Y, p3.Z - p1.Z};
  return {-(a.Y * b.Z - a.Z * b.Y), -(a.Z * b.X - a.X * b.Z), -(a.X * b.Y - a.Y * b.X)};
}

void CalcPlaneNormal(XYZ p1, XYZ p2, XYZ p3, double* x, double* y, double* z) {
  const XYZ n = PlaneCross(p1, p2, p3);
  const double length = Length(n);
  // Collinear corners have no normal: the zero vector, never a NaN.
  if (length == 0) {
    *x = *y = *z = 0;
    return;
  }
  *x = n.X / length;
  *y = n.Y / length;
  *z = n.Z / length;
}

double CalcVectorDiff(XYZ a, XYZ b) {
  const double length = Length(b);
  // No direction to compare with: counted as perpendicular.
  if (length == 0) return 90;
  return 90 * (1 - Dot(a, b) / length);
}
