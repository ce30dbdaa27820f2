/*
 * Gives scene tests a known starting state and builds object files for them in memory. Buffer
 * failure reports go through a callback into one shared list, which each set-up empties. The
 * encoder turns an object image into bytes that can then be written to a temporary file for
 * loading.
 */
#include "tests/support/scene_fixture.h"
#include "zentar/zentar.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "dos/far_heap.h"

namespace {

std::vector<Report> g_reports;

int16_t Capture(const char* Str1, const char* Str2) {
  g_reports.push_back({Str1, Str2});
  return 0;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutDouble(std::vector<uint8_t>& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

const std::vector<Report>& Reports() { return g_reports; }
void ClearReports() { g_reports.clear(); }

void InitSystemBufs() { SetupObjectBufs(); }

void SceneTest::SetUp() {
  dos::far_heap_configure(dos::kDefaultHeapBytes);
  g_reports.clear();
  SetBufReport(Capture);
}

void DrawingSceneTest::SetUp() {
  SceneTest::SetUp();
  AllocGraphicsBuf();
  // A failed assertion returns here, leaving buffers and clip unset.
  ASSERT_NE(Frame, nullptr);
  InitSystemBufs();
  GSetClip(0, 0, 319, 199);
}

void SceneTest::TearDown() {
  UninitBufs();
  FreeGraphicsBuf();
  dos::far_heap_fail_allocation(0);
  SetBufReport(nullptr);
}

std::vector<uint8_t> EncodeObject(const ObjectImage& image) {
  std::vector<uint8_t> out(kObjectHeaderBytes, 0);
  // Counts come from the image's own fields, not the vector sizes, so a test can encode a file
  // whose counts disagree with its records. Three vertexes and one face give 104 + 4 + 72 + 10 =
  // 190 bytes.
  Put16(out, static_cast<uint16_t>(image.numVertexes));
  Put16(out, static_cast<uint16_t>(image.numPlanes));
  for (const TVertex& v : image.vertexes) {
    PutDouble(out, v.Pos.X);
    PutDouble(out, v.Pos.Y);
    PutDouble(out, v.Pos.Z);
  }
  for (const TPlane& p : image.planes) {
    out.push_back(p.Flag);
    Put16(out, p.Vs[0]);
    Put16(out, p.Vs[1]);
    Put16(out, p.Vs[2]);
    Put16(out, p.Dir);
    out.push_back(p.Color);
  }
  return out;
}

std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  // The process id keeps test processes running in parallel from overwriting each other's files.
  const std::string path = ::testing::TempDir() + "scene_" + std::to_string(getpid()) + "_" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f == nullptr) return path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

ObjectImage MakeObject(std::vector<XYZ> vertexes, std::vector<TPlane> planes) {
  ObjectImage image;
  // Beyond 32767 the count wraps: 40000 vertexes would give -25536.
  image.numVertexes = static_cast<int16_t>(vertexes.size());
  image.numPlanes = static_cast<int16_t>(planes.size());
  for (const XYZ& v : vertexes) image.vertexes.push_back({v});
  image.planes = std::move(planes);
  return image;
}

TPlane Face(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint8_t colour) {
  // Zeroing leaves Flag at 0.
  TPlane p{};
  p.Vs[0] = a;
  p.Vs[1] = b;
  p.Vs[2] = c;
  p.Dir = d;
  p.Color = colour;
  return p;
}
