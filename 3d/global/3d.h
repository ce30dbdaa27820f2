// 3D: the object's records and file, the view window, angle conversions and
// plane shading.
#pragma once
#include <cstdint>

#include "3d/global/xyz.h"

#pragma pack(push, 1)
struct TVertex {
  XYZ Pos;
};
struct TPlane {
  uint8_t Flag;    // carried, never interpreted
  uint16_t Vs[3];  // corner indices
  uint16_t Dir;    // a vertex on the side the face looks toward
  uint8_t Color;   // colour section; 0: never drawn
};
struct TVertexXY {
  XY Pos;
};
struct TOrder {
  uint16_t Ref;  // face index
  double Dist;   // distance of the face's centre from the camera
};
#pragma pack(pop)
static_assert(sizeof(TVertex) == 24);
static_assert(sizeof(TPlane) == 10);
static_assert(sizeof(TVertexXY) == 4);
static_assert(sizeof(TOrder) == 10);

inline constexpr int kObjectHeaderBytes = 104;

// Load3DObject's answer for a damaged file: shorter than its counts
// announce, a corner or Dir index not below NumVertexes, a colour section of
// 32 or more, a coordinate that is not a finite number, or an object beyond
// the room of the slot's buffer types. The slot's lists are then left as
// they were.
inline constexpr int16_t kObjectDamaged = -1;
// Load3DObject's answer for a sound file that the far heap has no room for
// (or a slot whose buffer types could not be set up). The lists are left as
// they were, unless an allocation failed while they were being filled.
inline constexpr int16_t kObjectNoMemory = -2;

// Loads the object file into the vertex and face lists of slot aSlot
// (buffer types 4 x aSlot and 4 x aSlot + 1). Returns 1 when it was loaded,
// 0 when the file could not be opened (the lists are left as they were),
// kObjectDamaged when the file is damaged, kObjectNoMemory when there is no
// room for it. The whole file is read and
// checked before the lists change.
int16_t Load3DObject(const char* aFilename, int16_t aSlot);
// Creates the four buffer types of object slot aSlot, 4 x aSlot to
// 4 x aSlot + 3, for TVertex, TPlane, TVertexXY and TOrder values. Each
// failure is reported by the buffers; the results are not combined.
void AllocObjectBufTypes(int16_t aSlot);

void SetView(int16_t aLeft, int16_t aTop, int16_t aRight, int16_t aBottom);
void CalcPosition(double pHAngle, double pVAngle, double pDist, XYZ* pResult);
void CalcAngle(double* pHAngle, double* pVAngle, double pDist, XYZ pVector);
int16_t CompareSign(double pA, double pB);
double CalcPlaneColor(XYZ p1, XYZ p2, XYZ p3, XYZ pDir, uint8_t pColor, uint8_t pShowSides);

// CalcPlaneColor in two steps, for a renderer that shades the same faces
// under many cameras: what depends only on the face (its centre, its unit
// normal, the vector from the centre to its Dir vertex), once per face, and
// the colour under the present camera and light. The same doubles result.
struct TPlaneShape {
  XYZ Center, Normal, DirVector;
};
TPlaneShape CalcPlaneShape(XYZ p1, XYZ p2, XYZ p3, XYZ pDir);
double CalcShapeColor(const TPlaneShape& pShape, uint8_t pColor, uint8_t pShowSides);
