// The golden frames (tests/e2e/golden/frames.crc32): the runs that record
// them, a frame's CRC, the list read and written. The golden test compares
// with the list; make golden rewrites it, on purpose only.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_zentar.h"

// The golden CRCs of one run, by frame number from 1.
using FrameCrcs = std::map<int, uint32_t>;

// A run whose every frame is golden: its name in the list, its keys, the
// exit status it ends with.
struct GoldenRun {
  std::string name;
  std::string keys;
  int status;
};
std::vector<GoldenRun> GoldenRuns();
// The program's arguments for a golden run (its frames recorded in rec/).
std::vector<std::string> GoldenArguments(const GoldenRun& run);

// The list's place in the source tree.
std::filesystem::path GoldenCrcsPath();
std::map<std::string, FrameCrcs> ReadGoldenCrcs(const std::filesystem::path& path);
// Writes the list (its comment, then a line a frame); false if it cannot.
bool WriteGoldenCrcs(const std::filesystem::path& path,
                     const std::map<std::string, FrameCrcs>& runs);

// A frame's CRC: over its pixels, then its palette's RGB bytes.
uint32_t FrameCrc(const IndexedImage& image);
// The CRC of every frame recorded in dir/rec, by number.
FrameCrcs RecordedCrcs(const std::filesystem::path& dir);
// A recorded frame's file: dir/rec/NNNNN.png.
std::filesystem::path RecordedFrame(const std::filesystem::path& dir, int frame);

// Writes NAME-expected.png and NAME-actual.png (copies of the two frames)
// into folder, and NAME-difference.png: the expected frame dimmed to grey,
// every pixel whose colour differs in magenta. False if a frame cannot be
// read or a file cannot be written. The difference is an indexed picture:
// its pixels that differ are kDiffers.
constexpr uint8_t kDiffers = 255;
bool WriteFrameDifference(const std::filesystem::path& expected,
                          const std::filesystem::path& actual, const std::filesystem::path& folder,
                          const std::string& name);
