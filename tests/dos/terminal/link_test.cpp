// The program over a link, as a SysOp on SSH has it: the golden form typed
// key by key in sixel and kitty, the screen rebuilt from the bytes sent after
// every key and compared with the frame the program showed (its --record);
// and a reader slower than the program (a 2 Mbit/s link): frames are lost,
// never keys, and the last frame sent is the program's last.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

// The program in a pseudo-terminal read at most bytes_per_second.
class SlowLink {
 public:
  SlowLink(const std::vector<std::string>& args, const fs::path& dir, long bytes_per_second)
      : bytes_per_tick_(bytes_per_second / kTicksPerSecond) {
    struct winsize size {};
    size.ws_col = kColumns;
    size.ws_row = kRows;
    std::vector<std::string> argv_text = {ZENTAR_BINARY, "--data-dir", ZENTAR_DATA_DIR};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm", 1);
      for (const char* name : {"COLORTERM", "DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY"})
        unsetenv(name);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~SlowLink() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  const std::string& output() const { return output_; }
  // Reads for seconds at the link's rate; false once the program is gone.
  bool Read(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kTicksPerSecond));
      std::vector<char> buffer(static_cast<size_t>(bytes_per_tick_));
      const ssize_t n = read(master_, buffer.data(), buffer.size());
      if (n > 0) output_.append(buffer.data(), static_cast<size_t>(n));
      if (n < 0 && errno != EAGAIN) return false;
    }
    return true;
  }
  // Reads until piece came (true) or the time is up.
  bool ReadUntil(const std::string& piece, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.1) {
      if (output_.find(piece) != std::string::npos) return true;
      if (!Read(0.1)) break;
    }
    return output_.find(piece) != std::string::npos;
  }
  // Reads until nothing more came for still_seconds.
  void ReadUntilStill(double still_seconds, double seconds) {
    size_t seen = output_.size();
    double still = 0;
    for (double waited = 0; waited < seconds && still < still_seconds; waited += 0.1) {
      if (!Read(0.1)) return;
      still = output_.size() == seen ? still + 0.1 : 0;
      seen = output_.size();
    }
  }
  void Type(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else
        Read(0.01);
    }
  }
  int Wait(double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.1) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      Read(0.1);
    }
    return -1;
  }

 private:
  static constexpr int kTicksPerSecond = 100;
  long bytes_per_tick_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// 2 Mbit/s.
constexpr long kSlowLinkBytesPerSecond = 250000;

class SlowReader : public testing::TestWithParam<const char*> {};

TEST_P(SlowReader, FramesAreLostNeverKeysAndTheLastFrameIsTheProgramsLast) {
  const std::string graphics = GetParam();
  const fs::path dir = TerminalScratch("link-slow-" + graphics);
  SlowLink link({"--terminal", "--terminal-graphics", graphics, "--record", "frames"}, dir,
                kSlowLinkBytesPerSecond);
  ASSERT_TRUE(link.ReadUntil("Hit any key...", 30));
  link.Type("x");
  link.Read(4);  // some of the intro, its frames coming faster than the link takes them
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
