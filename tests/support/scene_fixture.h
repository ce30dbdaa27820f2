// Shared set-up of the scene tests: a clean far heap, the typed buffers as
// the start-up makes them, failure reports captured instead of shown.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "3d/global/3d.h"

struct Report {
  std::string first, second;
  bool operator==(const Report&) const = default;
};

// Reports since the fixture started (or since the last ClearReports).
const std::vector<Report>& Reports();
void ClearReports();

// The start-up's buffer settings and types.
void InitSystemBufs();

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A scene test that draws: the frame allocated, the start-up's buffers and
// the whole screen as the clip.
class DrawingSceneTest : public SceneTest {
 protected:
  void SetUp() override;
};

// An object file image: the 104 header bytes, the counts and the records.
struct ObjectImage {
  int16_t numVertexes = 0, numPlanes = 0;
  std::vector<TVertex> vertexes;
  std::vector<TPlane> planes;
};
std::vector<uint8_t> EncodeObject(const ObjectImage& image);
// Writes bytes to a fresh file in the test's temporary folder; its path.
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes);
// An image whose counts match its records.
ObjectImage MakeObject(std::vector<XYZ> vertexes, std::vector<TPlane> planes);
// A face with corners a, b, c, Dir d and colour section colour.
TPlane Face(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint8_t colour);
