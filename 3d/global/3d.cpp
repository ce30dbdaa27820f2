// 3D: the view window, angles and positions, plane shading and the object
// file.
#include "3d/global/3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"

// ---- View window, positions and angles -----------------------------------

void SetView(int16_t aLeft, int16_t aTop, int16_t aRight, int16_t aBottom) {
  PCL = aLeft;
  PCT = aTop;
  PCR = aRight;
  PCB = aBottom;
  ClipL = aLeft;
  ClipT = aTop;
  ClipR = aRight;
  ClipB = aBottom;
}

void CalcPosition(double pHAngle, double pVAngle, double pDist, XYZ* pResult) {
  pResult->X = std::cos(pHAngle * kDegToRad) * pDist;
  pResult->Y = pDist * std::sin(pHAngle * kDegToRad);
  pResult->Z = pDist * std::sin(pVAngle * kDegToRad);
  pResult->X = std::cos(pVAngle * kDegToRad) * pResult->X;
  pResult->Y = std::cos(pVAngle * kDegToRad) * pResult->Y;
}

namespace {

// Rounding can carry a ratio of lengths just past 1; asin and acos take it
// back to their domain instead of answering NaN.
double Unit(double v) { return v > 1 ? 1 : (v < -1 ? -1 : v); }

}  // namespace

void CalcAngle(double* pHAngle, double* pVAngle, double pDist, XYZ pVector) {
  // A vector of no length has no direction.
  if (!(pDist > 0)) {
    *pVAngle = 0;
    *pHAngle = 0;
    return;
  }
  const double elevation = std::asin(Unit(pVector.Z / pDist)) / kDegToRad;
  *pVAngle = elevation;
  const double x = pVector.X / std::cos(elevation * kDegToRad);
  const double y = pVector.Y / std::cos(elevation * kDegToRad);
  double azimuth = std::acos(Unit(x / pDist)) / kDegToRad;
  if (y < 0) azimuth = 360 - azimuth;
  if (azimuth >= 360) azimuth = azimuth - 360;
  *pHAngle = azimuth;
}

int16_t CompareSign(double pA, double pB) {
  if (pA < 0 && pB < 0) return 1;
  if (pA > 0 && pB > 0) return 1;
  if (pA == 0 && pB == 0) return 1;
  return 0;
}

// ---- Plane shading -------------------------------------------------------

TPlaneShape CalcPlaneShape(XYZ p1, XYZ p2, XYZ p3, XYZ pDir) {
  TPlaneShape shape;
  CalcCenter(p1, p2, p3, &shape.Center.X, &shape.Center.Y, &shape.Center.Z);
  shape.DirVector = {pDir.X - shape.Center.X, pDir.Y - shape.Center.Y, pDir.Z - shape.Center.Z};
  CalcPlaneNormal(p1, p2, p3, &shape.Normal.X, &shape.Normal.Y, &shape.Normal.Z);
  return shape;
}

double CalcShapeColor(const TPlaneShape& pShape, uint8_t pColor, uint8_t pShowSides) {
  // Sections are numbered below the size of the section table.
  if (pColor >= kNumSectionSlots) return 0;
  const XYZ& Center = pShape.Center;
  const XYZ LightVector{Light.X - Center.X, Light.Y - Center.Y, Light.Z - Center.Z};
  const XYZ FromVector{From.X - Center.X, From.Y - Center.Y, From.Z - Center.Z};
  XYZ NormalVector = pShape.Normal;
  double Brightness;
  if (pShowSides == 1 && CalcVectorDiff(NormalVector, pShape.DirVector) > 90) {
    NormalVector = {-NormalVector.X, -NormalVector.Y, -NormalVector.Z};
  }
  if (pShowSides == 1) {
    Brightness = 180 - CalcVectorDiff(NormalVector, FromVector);
    if (Brightness < 90) return 0;
  }
  Brightness = 180 - CalcVectorDiff(NormalVector, LightVector);
  // Below 90 the brightness is turned about 90 (180 - B is then above 90,
  // otherwise at most 90, so the larger of the two is the one wanted); the
  // colour is at least the section's first. Both as a maximum, which keeps
  // a NaN as the tests did and needs no jump on the face's side.
  if (pShowSides == 2) Brightness = std::max(Brightness, 180 - Brightness);
  Brightness = Brightness - 80;
  const double Color = Sections[pColor] + SectionSizes[pColor] * Brightness * 6 / 100 + 5;
  return std::max(Color, static_cast<double>(Sections[pColor]));
}

double CalcPlaneColor(XYZ p1, XYZ p2, XYZ p3, XYZ pDir, uint8_t pColor, uint8_t pShowSides) {
  if (pColor >= kNumSectionSlots) return 0;
  return CalcShapeColor(CalcPlaneShape(p1, p2, p3, pDir), pColor, pShowSides);
}

// ---- The object file -----------------------------------------------------

namespace {

constexpr int kVertexRecordBytes = 24;
constexpr int kPlaneRecordBytes = 10;
constexpr int kCountsBytes = 4;
constexpr long kRecordsStart = kObjectHeaderBytes + kCountsBytes;
// The longest file whose records can matter: both counts at 32767.
constexpr long kLongestObjectFile =
    kRecordsStart + 32767L * (kVertexRecordBytes + kPlaneRecordBytes);

uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

double DoubleAt(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Buffers of blockBytes needed for count values of valSize bytes each.
unsigned long BlocksFor(long count, uint16_t valSize, uint16_t blockBytes) {
  if (count <= 0) return 0;
  const unsigned long per = blockBytes / valSize;
  return (static_cast<unsigned long>(count) + per - 1) / per;
}

// Whether the far heap can give `need` more buffers once `held` buffers of
// the same size are released. Equal blocks released can be had again, so
// the blocks obtained now plus those held must cover the need.
bool HeapCovers(unsigned long need, unsigned long held, uint16_t blockBytes) {
  if (need <= held) return true;
  std::vector<void*> trial;
  while (trial.size() + held < need) {
    void* block = dos::farmalloc(blockBytes);
    if (block == nullptr) break;
    trial.push_back(block);
  }
  const bool covered = trial.size() + held >= need;
  for (auto it = trial.rbegin(); it != trial.rend(); ++it) dos::farfree(*it);
  return covered;
}

}  // namespace

void AllocObjectBufTypes(int16_t aSlot) {
  const uint16_t first = static_cast<uint16_t>(4 * aSlot);
  AllocBufType(first, sizeof(TVertex));
  AllocBufType(static_cast<uint16_t>(first + 1), sizeof(TPlane));
  AllocBufType(static_cast<uint16_t>(first + 2), sizeof(TVertexXY));
  AllocBufType(static_cast<uint16_t>(first + 3), sizeof(TOrder));
}

int16_t Load3DObject(const char* aFilename, int16_t aSlot) {
  // The file's first kLongestObjectFile bytes (or all it has).
  std::string text;
  if (!dos::read_data_file(aFilename, kLongestObjectFile, &text)) return 0;
  const std::vector<uint8_t> bytes(text.begin(), text.end());

  // The whole file is checked before the slot's lists are touched.
  if (aSlot < 0) return kObjectDamaged;
  const uint16_t vertexType = static_cast<uint16_t>(4 * aSlot);
  const uint16_t planeType = static_cast<uint16_t>(vertexType + 1);
  if (static_cast<long>(bytes.size()) < kRecordsStart) return kObjectDamaged;
  const long numVertexes = static_cast<int16_t>(U16At(&bytes[kObjectHeaderBytes]));
  const long numPlanes = static_cast<int16_t>(U16At(&bytes[kObjectHeaderBytes + 2]));
  // A negative count holds no records of its kind.
  const long vertexes = numVertexes > 0 ? numVertexes : 0;
  const long planes = numPlanes > 0 ? numPlanes : 0;
  const long planesStart = kRecordsStart + kVertexRecordBytes * vertexes;
  if (static_cast<long>(bytes.size()) < planesStart + kPlaneRecordBytes * planes) {
    return kObjectDamaged;
  }

  std::vector<TVertex> vertexList(static_cast<size_t>(vertexes));
  for (long i = 0; i < vertexes; ++i) {
    const uint8_t* r = &bytes[kRecordsStart + kVertexRecordBytes * i];
    TVertex& v = vertexList[i];
    v.Pos = {DoubleAt(r), DoubleAt(r + 8), DoubleAt(r + 16)};
    // A coordinate that is not a finite number cannot be drawn or sorted.
    if (!std::isfinite(v.Pos.X) || !std::isfinite(v.Pos.Y) || !std::isfinite(v.Pos.Z)) {
      return kObjectDamaged;
    }
  }
  std::vector<TPlane> planeList(static_cast<size_t>(planes));
  for (long i = 0; i < planes; ++i) {
    const uint8_t* r = &bytes[planesStart + kPlaneRecordBytes * i];
    TPlane& p = planeList[i];
    p.Flag = r[0];
    p.Vs[0] = U16At(r + 1);
    p.Vs[1] = U16At(r + 3);
    p.Vs[2] = U16At(r + 5);
    p.Dir = U16At(r + 7);
    p.Color = r[9];
    if (p.Vs[0] >= vertexes || p.Vs[1] >= vertexes || p.Vs[2] >= vertexes || p.Dir >= vertexes ||
        p.Color >= kNumSectionSlots) {
      return kObjectDamaged;
    }
  }

  // Room in the buffer types of the slot, and in the far heap.
  if (BufCapacity(vertexType, kVertexRecordBytes) == 0 ||
      BufCapacity(planeType, kPlaneRecordBytes) == 0) {
    return kObjectNoMemory;  // the buffer types were never set up
  }
  if (vertexes > BufCapacity(vertexType, kVertexRecordBytes) ||
      planes > BufCapacity(planeType, kPlaneRecordBytes)) {
    return kObjectDamaged;
  }
  const uint16_t blockBytes = BufBlockBytes();
  const unsigned long need = BlocksFor(vertexes, kVertexRecordBytes, blockBytes) +
                             BlocksFor(planes, kPlaneRecordBytes, blockBytes);
  const unsigned long held = BufBlocksHeld(vertexType) + BufBlocksHeld(planeType);
  if (!HeapCovers(need, held, blockBytes)) return kObjectNoMemory;

  // Releasing a type that was never created reports it; the load goes on.
  FreeBufType(vertexType);
  AllocBufType(vertexType, kVertexRecordBytes);
  FreeBufType(planeType);
  AllocBufType(planeType, kPlaneRecordBytes);
  for (long i = 0; i < vertexes; ++i) {
    if (!AddBufVal(vertexType) ||
        !SetBufVal(vertexType, static_cast<uint16_t>(i), &vertexList[i], sizeof(TVertex))) {
      return kObjectNoMemory;
    }
  }
  for (long i = 0; i < planes; ++i) {
    if (!AddBufVal(planeType) ||
        !SetBufVal(planeType, static_cast<uint16_t>(i), &planeList[i], sizeof(TPlane))) {
      return kObjectNoMemory;
    }
  }
  return 1;
}
