// The pictures that must never change: every frame that the intro and the
// filled-in form record, checked against the CRC-32 list in golden/, and the
// file the form saves; a frame that differs is written out as a picture
// beside the expected one and their difference. The same test runs a
// cross-built program under an emulator (ZENTAR_E2E_PROGRAM), so every
// processor draws the same pixels.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/host/png_image.h"
#include "tests/e2e/golden_frames.h"
#include "tests/support/run_zentar.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden";

// The frames that differ.
std::vector<int> DifferingFrames(const FrameCrcs& golden, const FrameCrcs& recorded) {
  std::vector<int> frames;
  for (const auto& [frame, crc] : golden) {
    auto at = recorded.find(frame);
    if (at == recorded.end() || at->second != crc) frames.push_back(frame);
  }
  return frames;
}

// Frames that differ, named, at most a handful: the first show where it starts.
std::string Differences(const std::vector<int>& differing, size_t frames) {
  std::ostringstream out;
  for (size_t i = 0; i < differing.size() && i < 8; ++i) out << " " << differing[i];
  out << " (" << differing.size() << " of " << frames << " frames differ)";
  return out.str();
}

// How many of the differing frames are written as pictures.
constexpr size_t kPicturedFrames = 3;

// The first differing frames as pictures in dir/mismatch: each expected and
// actual frame and their difference. The expected frames are recorded by
// the program ZENTAR_GOLDEN_REFERENCE names (the native build under an
// emulator's run, a build of the last good commit otherwise), once its own
// frames are seen to be the golden ones. What it wrote, or why not.
std::string PictureTheMismatch(const GoldenRun& golden_run, const FrameCrcs& golden,
                               const std::vector<int>& differing, const fs::path& dir) {
  const char* reference = std::getenv("ZENTAR_GOLDEN_REFERENCE");
  if (reference == nullptr || *reference == 0)
    return "the actual frames are in " + (dir / "rec").string() +
           "; set ZENTAR_GOLDEN_REFERENCE to a program that draws the golden frames (a build of "
           "the last good commit) to have the expected ones written beside them";
  const fs::path reference_dir = dir.parent_path() / (dir.filename().string() + "-reference");
  RunProgram(reference, GoldenArguments(golden_run), FreshFolder(reference_dir));
  const FrameCrcs expected = RecordedCrcs(reference_dir);
  std::ostringstream written;
  for (size_t i = 0; i < differing.size() && i < kPicturedFrames; ++i) {
    const int frame = differing[i];
    const auto want = expected.find(frame);
    if (want == expected.end() || want->second != golden.at(frame))
      return "the reference program does not draw golden frame " + std::to_string(frame);
    const std::string name = golden_run.name + "-" + std::to_string(frame);
    if (!WriteFrameDifference(RecordedFrame(reference_dir, frame), RecordedFrame(dir, frame),
                              dir / "mismatch", name))
      return "frame " + std::to_string(frame) + " could not be pictured";
    written << " " << name;
  }
  return "pictured in " + (dir / "mismatch").string() + ":" + written.str() +
         " (-expected, -actual, -difference.png)";
}

TEST(GoldenFrames, TheIntroAndTheFormDrawTheirRecordedPixels) {
  const std::map<std::string, FrameCrcs> golden = ReadGoldenCrcs(GoldenCrcsPath());
  ASSERT_EQ(golden.count("intro"), 1u);
  ASSERT_EQ(golden.count("form"), 1u);
  for (const GoldenRun& c : GoldenRuns()) {
    fs::path dir = ScratchDir("golden-" + c.name);
    ProgramRun run = RunZentar(GoldenArguments(c), dir);
    EXPECT_EQ(run.status, c.status) << c.name << run.err;
    const FrameCrcs recorded = RecordedCrcs(dir);
    const FrameCrcs& expected = golden.at(c.name);
    EXPECT_EQ(recorded.size(), expected.size()) << c.name;
    const std::vector<int> differing = DifferingFrames(expected, recorded);
    EXPECT_TRUE(differing.empty()) << c.name << ":" << Differences(differing, expected.size())
                                   << "; " << PictureTheMismatch(c, expected, differing, dir);
    if (c.name == "form") {
      EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
    }
  }
}

// A mismatch's pictures: the two frames as they are, and a difference that
// marks exactly the pixels whose colour differs (not those whose index
// alone does).
TEST(GoldenFrames, AMismatchIsPicturedAsExpectedActualAndDifference) {
  const fs::path dir = ScratchDir("golden-mismatch");
  dos::DacEntry dac[256] = {};
  for (int i = 0; i < 256; ++i) dac[i] = {static_cast<uint8_t>(i % 64), 10, 20};
  std::vector<uint8_t> expected(32 * 8, 3), actual = expected;
  actual[5] = 7;            // another colour
  actual[2 * 32 + 9] = 67;  // another index of the same colour (67 % 64 == 3)
  actual[7 * 32 + 31] = 0;
  ASSERT_TRUE(dos::write_indexed_png((dir / "want.png").string(), expected.data(), 32, 8, dac));
  ASSERT_TRUE(dos::write_indexed_png((dir / "got.png").string(), actual.data(), 32, 8, dac));
  ASSERT_TRUE(WriteFrameDifference(dir / "want.png", dir / "got.png", dir / "out", "f"));
  EXPECT_EQ(ReadFile(dir / "out" / "f-expected.png"), ReadFile(dir / "want.png"));
  EXPECT_EQ(ReadFile(dir / "out" / "f-actual.png"), ReadFile(dir / "got.png"));
  const IndexedImage difference = ReadIndexedPng(dir / "out" / "f-difference.png");
  ASSERT_TRUE(difference.ok());
  ASSERT_EQ(difference.width, 32);
  ASSERT_EQ(difference.height, 8);
  std::vector<int> marked;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x)
      if (difference.at(x, y) == kDiffers) marked.push_back(y * 32 + x);
  EXPECT_EQ(marked, (std::vector<int>{5, 7 * 32 + 31}));
  EXPECT_FALSE(WriteFrameDifference(dir / "none.png", dir / "got.png", dir / "out", "g"));
}

}  // namespace
