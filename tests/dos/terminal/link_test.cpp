// The program over a link, as a SysOp on SSH has it: the golden form typed
// key by key in sixel and kitty, the screen rebuilt from the bytes sent after
// every key and compared with the frame the program showed (its --record);
// and a reader slower than the program (a 2 Mbit/s link): frames are lost,
// never keys, and the last frame sent is the program's last.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"
#include "tests/dos/terminal/drive.h"
#include "tests/dos/terminal/screen_model.h"

namespace fs = std::filesystem;
using dos::terminal::CellArea;

namespace {

constexpr int kColumns = 120, kRows = 40;
// The cell size the front end takes when the terminal does not tell it.
constexpr int kCellW = 10, kCellH = 20;

CellArea PictureArea() {
  return dos::terminal::picture_cells(kColumns, kRows, kCellW, kCellH, true);
}

// The newest frame the program recorded, as 0xRRGGBB pixels.
class RecordedFrames {
 public:
  explicit RecordedFrames(fs::path dir) : dir_(std::move(dir)) {}
  bool Newest(std::vector<uint32_t>* picture) {
    std::string newest;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir_, error))
      newest = std::max(newest, entry.path().filename().string());
    if (newest.empty()) return false;
    if (newest != name_) {
      int w = 0, h = 0;
      std::vector<uint32_t> rgb;
      // A frame being written reads as damaged: the one before stands.
      if (DecodePng(ReadFile(dir_ / newest), &w, &h, &rgb) && w == 320 && h == 200) {
        name_ = newest;
        picture_ = std::move(rgb);
      }
    }
    if (picture_.empty()) return false;
    *picture = picture_;
    return true;
  }
  size_t Count() const {
    std::error_code error;
    size_t n = 0;
    for (auto it = fs::directory_iterator(dir_, error); !error && it != fs::directory_iterator();
         ++it)
      ++n;
    return n;
  }
  // Waits until no frame came for still_seconds.
  bool WaitUntilStill(double still_seconds, double seconds) {
    size_t seen = Count();
    auto since = std::chrono::steady_clock::now();
    return WaitFor(seconds, [&] {
      const size_t now = Count();
      if (now != seen) seen = now, since = std::chrono::steady_clock::now();
      return std::chrono::steady_clock::now() - since >
             std::chrono::duration<double>(still_seconds);
    });
  }

 private:
  fs::path dir_;
  std::string name_;
  std::vector<uint32_t> picture_;
};

// Whether the screen rebuilt from the bytes shows the program's newest frame.
bool ShowsNewestFrame(const ScreenModel& screen, RecordedFrames* frames, bool sixel) {
  std::vector<uint32_t> picture;
  if (!frames->Newest(&picture)) return false;
  return screen.Pixels(PictureArea()) ==
         ExpectedPixels(picture, PictureArea(), kCellW, kCellH, sixel);
}

class KeyByKey : public testing::TestWithParam<const char*> {};

TEST_P(KeyByKey, AfterEveryKeyTheRebuiltScreenIsTheProgramsFrame) {
  const std::string graphics = GetParam();
  const bool sixel = graphics == "sixel";
  const fs::path dir = TerminalScratch("link-keys-" + graphics);
  PtyRun run({"--terminal", "--terminal-graphics", graphics, "--record", "frames"}, dir, kColumns,
             kRows);
  // Answered as xterm as a VT340 answers: its sixel images have registers
  // of their own, which the run makes shared.
  ASSERT_TRUE(run.WaitForOutput("\x1b[c", 20));
  run.Type("\x1b[?1;0;256S\x1b[?1070;1$y\x1b[?63;1;2;4;6;9;15;22c");
  ASSERT_TRUE(run.WaitForOutput("Hit any key...", 20));
  RecordedFrames frames(dir / "frames");
  ScreenModel screen(kColumns, kRows, kCellW, kCellH);
  size_t fed = 0;
  auto caught_up = [&] {
    const std::string& out = run.output();
    screen.Feed(out.substr(fed));
    fed = out.size();
    return ShowsNewestFrame(screen, &frames, sixel);
  };
  run.Type("x");
  // The first frame is the screen's set-up, after which the program drops
  // the keys typed ahead: the space goes once the intro is under way.
  ASSERT_TRUE(WaitFor(20, [&] { return frames.Count() > 1; }));
  // Past the intro to the form, which takes keys once it stands still.
  run.Type(" ");
  ASSERT_TRUE(frames.WaitUntilStill(1, 30));
  const std::vector<std::string> keys = ScriptKeys(GoldenFormKeys());
  ASSERT_TRUE(WaitFor(15, caught_up)) << "the form";
  for (size_t k = 0; k < keys.size(); ++k) {
    run.Type(keys[k]);
    ASSERT_TRUE(WaitFor(15, caught_up)) << "after key " << k << " ('" << keys[k] << "')";
  }
  EXPECT_EQ(screen.errors(), 0);
  if (sixel) {
    EXPECT_NE(run.output().find(dos::terminal::kSixelShareRegisters), std::string::npos);
  }
  run.Type("y");
  EXPECT_EQ(run.Wait(30), 0);
  if (sixel) {
    // The terminal's images have registers of their own again at the end.
    const std::string& out = run.output();
    EXPECT_NE(out.find("\x1b[?1070h", out.rfind(dos::terminal::kSixelShareRegisters)),
              std::string::npos);
  }
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"),
            ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP"));
}

INSTANTIATE_TEST_SUITE_P(Images, KeyByKey, testing::Values("sixel", "kitty"));

// 2 Mbit/s.
constexpr long kSlowLinkBytesPerSecond = 250000;

class SlowReader : public testing::TestWithParam<const char*> {};

TEST_P(SlowReader, FramesAreLostNeverKeysAndTheLastFrameIsTheProgramsLast) {
  const std::string graphics = GetParam();
  const fs::path dir = TerminalScratch("link-slow-" + graphics);
  PtyStart slow;
  slow.bytes_per_second = kSlowLinkBytesPerSecond;
  PtyRun link({"--terminal", "--terminal-graphics", graphics, "--record", "frames"}, dir, kColumns,
              kRows, slow);
  ASSERT_TRUE(link.WaitForOutput("Hit any key...", 30));
  link.Type("x");
  link.ReadFor(4);  // some of the intro, its frames coming faster than the link takes them
  std::string form;
  form += TerminalBytes(GoldenFormKeys());
  link.Type(" " + form);
  link.ReadUntilStill(2, 120);
  if (graphics != "symbols") {
    ScreenModel screen(kColumns, kRows, kCellW, kCellH);
    screen.Feed(link.output());
    RecordedFrames frames(dir / "frames");
    EXPECT_EQ(screen.errors(), 0);
    EXPECT_TRUE(ShowsNewestFrame(screen, &frames, graphics == "sixel"));
  }
  link.Type("y");
  EXPECT_EQ(link.Wait(60), 0);
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"),
            ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP"));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SlowReader, testing::Values("symbols", "sixel", "kitty"));

}  // namespace
