// The intro as a person sees it, frame by frame: recorded and traced.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

// Frames of an intro left to run, numbered from 1 as --record names them.
constexpr int kBlack = 1;
[[maybe_unused]] constexpr int kApproachFirst = 2, kApproachLast = 66;  // 65 band frames
constexpr int kSweepFirst = 67, kSweepLast = 189;                       // 123 band frames
constexpr int kFlash = 190, kAfterFlash = 191;
constexpr int kShadowFirst = 192, kShadowLast = 340;  // 149 band frames
constexpr int kRiseFirst = 341, kRiseLast = 360;      // 20 whole frames
constexpr int kCredits = 361;
constexpr int kSkyBase = 16;  // the sky's section starts here
constexpr int kShadowColour = kSkyBase + 5;

fs::path FramePath(const fs::path& dir, int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d.png", n);
  return dir / "rec" / name;
}

bool Has(const IndexedImage& image, int colour) {
  return std::find(image.pixels.begin(), image.pixels.end(), colour) != image.pixels.end();
}

// One run of the whole intro, kept for the tests that read it.
const ProgramRun& RecordedIntro() {
  static ProgramRun run = [] {
    fs::path dir = ScratchDir("intro-recorded");
    return RunZentar({"--machine", "486", "--record", "rec", "--keys", "x{wait 60000}{F1}"}, dir);
  }();
  return run;
}

int CountRecorded(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir / "rec")) n += e.path().extension() == ".png";
  return n;
}

std::vector<std::string> Events(const ProgramRun& run) {
  // Drop the times: "123 show 7680 48000" -> "show 7680 48000".
  std::vector<std::string> events;
  for (const std::string& line : run.trace()) events.push_back(line.substr(line.find(' ') + 1));
  return events;
}

}  // namespace

TEST(Intro, RecordedFramesFollowThePhases) {
  const ProgramRun& run = RecordedIntro();
  // The credits' key starts the form (one frame), whose editor shows it again.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(CountRecorded(run.dir), kCredits + 2);
  IndexedImage first = ReadIndexedPng(FramePath(run.dir, kBlack));
  ASSERT_TRUE(first.ok());
  EXPECT_FALSE(
      std::any_of(first.pixels.begin(), first.pixels.end(), [](uint8_t c) { return c != 0; }));
  IndexedImage flash = ReadIndexedPng(FramePath(run.dir, kFlash));
  EXPECT_TRUE(
      std::all_of(flash.pixels.begin(), flash.pixels.end(), [](uint8_t c) { return c == 1; }));
  IndexedImage after = ReadIndexedPng(FramePath(run.dir, kAfterFlash));
  EXPECT_TRUE(
      std::all_of(after.pixels.begin(), after.pixels.end(), [](uint8_t c) { return c == 0; }));
}

TEST(Intro, TheShadowFallsAfterTheFlashAndTheMarkerShowsOnlyInTheSweep) {
  const ProgramRun& run = RecordedIntro();
  bool marker_seen = false;
  for (int n = kApproachFirst; n <= kShadowLast; n += 1) {
    if (n == kFlash || n == kAfterFlash) continue;
    IndexedImage f = ReadIndexedPng(FramePath(run.dir, n));
    ASSERT_TRUE(f.ok()) << n;
    bool sweep = n >= kSweepFirst && n <= kSweepLast;
    bool shadow = n >= kShadowFirst;
    EXPECT_EQ(Has(f, kShadowColour), shadow) << "frame " << n;
    if (!sweep) {
      EXPECT_FALSE(Has(f, 15)) << "marker in frame " << n;
    }
    marker_seen = marker_seen || (sweep && Has(f, 15));
    // Outside the band the screen stays black.
    for (int x = 0; x < 320; x += 7) {
      EXPECT_EQ(f.at(x, 0), 0);
      EXPECT_EQ(f.at(x, 199), 0);
    }
  }
  EXPECT_TRUE(marker_seen);
}

TEST(Intro, TheSkyBrightensAndTheCreditsStandOnIt) {
  const ProgramRun& run = RecordedIntro();
  const int offsets[] = {0, 1, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24};
  for (int k = 0; k < 20; ++k) {
    IndexedImage f = ReadIndexedPng(FramePath(run.dir, kRiseFirst + 1 + k));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.at(0, 0), kSkyBase + offsets[k]) << "sky of frame " << kRiseFirst + 1 + k;
  }
  IndexedImage credits = ReadIndexedPng(FramePath(run.dir, kCredits));
  EXPECT_TRUE(Has(credits, kShadowColour));
  // No face of the object: only sky, shadow and the text's shades of section 1.
  EXPECT_FALSE(
      std::any_of(credits.pixels.begin(), credits.pixels.end(), [](uint8_t c) { return c >= 48; }));
  EXPECT_EQ(kRiseLast + 1, kCredits);
}

TEST(Intro, TraceShowsTheCopiesAndTheFlashDelayInOrder) {
  std::vector<std::string> events = Events(RecordedIntro());
  std::vector<std::string> shows;
  for (const std::string& e : events)
    if (e.rfind("show", 0) == 0 || e.rfind("delay 40", 0) == 0) shows.push_back(e);
  std::vector<std::string> expected = {"show 0 64000"};
  expected.insert(expected.end(), 65 + 123, "show 7680 48000");
  expected.insert(expected.end(), {"show 0 64000", "delay 40", "show 0 64000"});
  expected.insert(expected.end(), 149, "show 7680 48000");
  expected.insert(expected.end(), 20 + 1, "show 0 64000");
  ASSERT_GE(shows.size(), expected.size());
  shows.resize(expected.size());
  EXPECT_EQ(shows, expected);
  // The credits' F1 is read whole: 0, then its scan code.
  auto at = std::find(events.begin(), events.end(), "key 0");
  ASSERT_NE(at, events.end());
  EXPECT_EQ(*(at + 1), "key 59");
}

TEST(Intro, KeysDuringTheAnimationAndAtTheCredits) {
  // Then the acronym and the end of the form, to see what reached field 0.
  const std::string finish = AcronymThenConfirmation("ab") + "y";
  struct Case {
    const char* name;
    std::string keys;
    int status;
    bool saved;
  } cases[] = {
      {"esc", "x{wait 1000}{Esc}", 0, false},
      {"letter", "x{wait 1000}q" + finish, 0, true},
      {"arrow", "x{wait 1000}{Up}" + finish, 0, true},
      {"credits-esc", "x{wait 60000}{Esc}" + finish, 0, true},
      {"credits-f1", "x{wait 60000}{F1}" + finish, 0, true},
  };
  for (const Case& c : cases) {
    fs::path dir = ScratchDir(std::string("intro-key-") + c.name);
    ProgramRun run = RunZentar({"--machine", "486", "--keys", c.keys}, dir);
    EXPECT_EQ(run.status, c.status) << c.name << run.err;
    EXPECT_EQ(fs::exists(dir / "AB.APP"), c.saved) << c.name;
    if (c.saved) {
      // The key that ended the intro typed nothing into the first field.
      EXPECT_NE(ReadFile(dir / "AB.APP").find("BBS Name ---------------: \r\n"), std::string::npos)
          << c.name;
    }
  }
}
