// XYZ: camera state, projection and vector helpers.
#include "3d/global/xyz.h"

XYZ From, At, Up, Light;
double PCL, PCT, PCR, PCB;
double ViewHalfWidth, ViewCenterX, ViewHalfHeight, ViewCenterY;
XYZ EyeForward, EyeRight, EyeUp, EyeShift;
double ViewScale;

void Init3D() {}
void SetEye() {}
void XYZtoXY(XYZ, int32_t* x, int32_t* y) { *x = *y = 0; }
double CalcDist(XYZ, XYZ) { return 0; }
void ScaleToDist(double, double*, double*, double*) {}
void CalcCenter(XYZ, XYZ, XYZ, double*, double*, double*) {}
void CalcPlaneNormal(XYZ, XYZ, XYZ, double*, double*, double*) {}
double CalcVectorDiff(XYZ, XYZ) { return 0; }
