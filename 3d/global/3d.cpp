// 3D: view window, angles, plane shading and the object file.
#include "3d/global/3d.h"

int16_t Load3DObject(const char*, int16_t) { return 1; }
void SetView(int16_t, int16_t, int16_t, int16_t) {}
void CalcPosition(double, double, double, XYZ*) {}
void CalcAngle(double*, double*, double, XYZ) {}
int16_t CompareSign(double, double) { return 0; }
double CalcPlaneColor(XYZ, XYZ, XYZ, XYZ, uint8_t, uint8_t) { return 0; }
