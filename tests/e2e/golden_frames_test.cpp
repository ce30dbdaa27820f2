// The pictures that must never change: every frame that the intro and the
// filled-in form record, checked against the CRC-32 list in golden/, and the
// file the form saves. The same test runs a cross-built program under an
// emulator (ZENTAR_E2E_PROGRAM), so every processor draws the same pixels.
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden";

// The golden CRCs of one run, by frame number from 1.
using FrameCrcs = std::map<int, uint32_t>;

std::map<std::string, FrameCrcs> ReadGoldenCrcs() {
  std::map<std::string, FrameCrcs> runs;
  std::ifstream in(kGolden / "frames.crc32");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string run, crc;
    int frame = 0;
    fields >> run >> frame >> crc;
    runs[run][frame] = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
  }
  return runs;
}

uint32_t FrameCrc(const IndexedImage& image) {
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, image.pixels.data(), static_cast<uInt>(image.pixels.size()));
  crc = crc32(crc, image.palette.data(), static_cast<uInt>(image.palette.size()));
  return static_cast<uint32_t>(crc);
}

// The CRC of every frame recorded in dir/rec, by number.
FrameCrcs RecordedCrcs(const fs::path& dir) {
  FrameCrcs crcs;
  for (const auto& entry : fs::directory_iterator(dir / "rec")) {
    if (entry.path().extension() != ".png") continue;
    IndexedImage image = ReadIndexedPng(entry.path());
    const int frame = std::stoi(entry.path().stem().string());
    crcs[frame] = image.ok() ? FrameCrc(image) : 0;
  }
  return crcs;
}

// Frames that differ, named, at most a handful: the first show where it starts.
std::string Differences(const FrameCrcs& golden, const FrameCrcs& recorded) {
  std::ostringstream out;
  int shown = 0, differing = 0;
  for (const auto& [frame, crc] : golden) {
    auto at = recorded.find(frame);
    if (at != recorded.end() && at->second == crc) continue;
    ++differing;
    if (shown++ < 8) out << " " << frame;
  }
  out << " (" << differing << " of " << golden.size() << " frames differ)";
  return out.str();
}

std::string FormKeys() { return kToForm + GoldenFormKeys() + "y"; }

TEST(GoldenFrames, TheIntroAndTheFormDrawTheirRecordedPixels) {
  const std::map<std::string, FrameCrcs> golden = ReadGoldenCrcs();
  ASSERT_EQ(golden.count("intro"), 1u);
  ASSERT_EQ(golden.count("form"), 1u);
  struct Case {
    const char* run;
    std::string keys;
    int status;
  } cases[] = {
      {"intro", "x{wait 60000}{F1}", 3},
      {"form", FormKeys(), 0},
  };
  for (const Case& c : cases) {
    fs::path dir = ScratchDir(std::string("golden-") + c.run);
    ProgramRun run = RunZentar({"--machine", "486", "--record", "rec", "--keys", c.keys}, dir);
    EXPECT_EQ(run.status, c.status) << c.run << run.err;
    const FrameCrcs recorded = RecordedCrcs(dir);
    const FrameCrcs& expected = golden.at(c.run);
    EXPECT_EQ(recorded.size(), expected.size()) << c.run;
    EXPECT_TRUE(recorded == expected) << c.run << ":" << Differences(expected, recorded);
    if (std::string(c.run) == "form") {
      EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
    }
  }
}

}  // namespace
