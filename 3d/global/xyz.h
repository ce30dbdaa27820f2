// XYZ: points and vectors, the camera state and the projection, and the
// vector helpers of shading. All arithmetic in double precision.
#pragma once
#include <cstdint>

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

extern XYZ From;   // camera position
extern XYZ At;     // where the camera looks: the origin
extern XYZ Up;     // camera up: +Z after Init3D
extern XYZ Light;  // the point light
extern double PCL, PCT, PCR, PCB;  // the view window in pixels
extern double ViewHalfWidth, ViewCenterX, ViewHalfHeight, ViewCenterY;
extern XYZ EyeForward, EyeRight, EyeUp, EyeShift;
extern double ViewScale;

void Init3D();
void SetEye();
void XYZtoXY(XYZ point, int32_t* x, int32_t* y);
double CalcDist(XYZ a, XYZ b);
void ScaleToDist(double distance, double* x, double* y, double* z);

void CalcCenter(XYZ p1, XYZ p2, XYZ p3, double* x, double* y, double* z);
void CalcPlaneNormal(XYZ p1, XYZ p2, XYZ p3, double* x, double* y, double* z);
double CalcVectorDiff(XYZ a, XYZ b);

// The cross product (p3 - p1) x (p2 - p1) that CalcPlaneNormal normalises:
// zero when the three corners lie on one line.
XYZ PlaneCross(XYZ p1, XYZ p2, XYZ p3);
