// The terminal is given back as it was however the run ends: at a normal
// end, a fatal error, Ctrl+C, SIGTERM, SIGHUP, SIGUSR1, a crash and a
// standard error that nobody reads; and a dropped link leaves nothing
// half-saved.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;

namespace {

bool SameSettings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Ending {
  const char* name;
  std::vector<std::string> args;
  bool to_graphics;  // wait for the intro before ending
  std::function<void(PtyRun&)> end;
  std::function<bool(int)> status;  // the wait status expected
  const char* after;                // written on the normal screen afterwards
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

bool Exited(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// The terminal as it was before the run, and the modes the run turned on
// turned off on the normal screen, nothing turned on again after.
void ExpectGivenBack(PtyRun& run, const std::string& name) {
  EXPECT_TRUE(SameSettings(run.Settings(), run.SettingsBefore())) << name;
  const std::string& out = run.output();
  const size_t left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos) << name;
  EXPECT_LT(out.rfind("\x1b[?1049h"), left) << name;
  const std::string given_back = out.substr(out.rfind("\x1b\\\x1b[0m", left));
  for (const char* mode :
       {"\x1b[?1000l", "\x1b[?1002l", "\x1b[?1006l", "\x1b[?2004l", "\x1b[?25h", "\x1b[?7h"})
    EXPECT_NE(given_back.find(mode), std::string::npos) << name << ": " << mode + 1;
  EXPECT_EQ(out.find("\x1b[?", left + 1), std::string::npos) << name;
}

class Restore : public testing::TestWithParam<Ending> {};

TEST_P(Restore, TheTerminalIsAsItWasAndTheLastWordsFollow) {
  const Ending& e = GetParam();
  const fs::path dir = TerminalScratch(std::string("restore-") + e.name);
  fs::create_directories(dir / "empty");
  std::vector<std::string> args = {"--terminal", "--terminal-graphics", "symbols", "--trace",
                                   "trace.txt"};
  args.insert(args.end(), e.args.begin(), e.args.end());
  PtyRun run(args, dir);
  if (e.to_graphics) {
    ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
    run.Type("x");
    ASSERT_TRUE(WaitFor(20, [&] {
      run.output();
      return IntroUnderWay(dir);
    }));
  } else if (e.args.empty()) {
    ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  }
  e.end(run);
  const int status = run.Wait(30);
  EXPECT_TRUE(e.status(status)) << e.name << ": wait status " << status;
  // Out of the alternate screen last, with nothing turned on again after it.
  ExpectGivenBack(run, e.name);
  const std::string& out = run.output();
  const std::string afterwards = out.substr(out.rfind("\x1b[?1049l"));
  EXPECT_NE(afterwards.find(e.after), std::string::npos) << e.name << ":\n" << afterwards;
}

const Ending kEndings[] = {
    {"normal",
     {},
     true,
     [](PtyRun& r) { r.Type("\x1b"); },
     [](int s) { return Exited(s, 0); },
     // In the terminal's own colours on its own background: no black bars
     // on a light terminal.
     "\x1b[0;39;49mWell, what'd ya think?"},
    {"fatal",
     {"--data-dir", "empty"},
     false,
     [](PtyRun&) {},
     [](int s) { return Exited(s, 1); },
     "Can't open font: FONTLOW.DAT!"},
    {"ctrl-c",
     {},
     false,
     [](PtyRun& r) { r.Type("\x03"); },
     [](int s) { return Exited(s, 130); },
     "zentar: interrupted; nothing was saved"},
    // Ended by the signal itself, after the terminal is back.
    {"sigterm",
     {},
     true,
     [](PtyRun& r) { r.Signal(SIGTERM); },
     [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGTERM; },
     ""},
    {"sighup",
     {},
     true,
     [](PtyRun& r) { r.Signal(SIGHUP); },
     [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGHUP; },
     ""},
    // A signal no handler of the run's ending serves, to end by default.
    {"sigusr1",
     {},
     true,
     [](PtyRun& r) { r.Signal(SIGUSR1); },
     [](int s) { return WIFSIGNALED(s) && WTERMSIG(s) == SIGUSR1; },
     ""},
    // The crash takes its course after the terminal is back: the signal
    // itself, or the sanitizer's report in its builds.
    {"crash",
     {},
     true,
     [](PtyRun& r) { r.Signal(SIGSEGV); },
     [](int s) {
       return (WIFSIGNALED(s) && WTERMSIG(s) == SIGSEGV) || (WIFEXITED(s) && WEXITSTATUS(s) != 0);
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(EveryEnding, Restore, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Standard error is a pipe that nobody reads when the save says where the
// form went: the line is lost, and the run still ends normally with the form
// saved and the terminal given back (SIGPIPE never ends a run).
TEST(DeadStderr, TheFormIsSavedAndTheTerminalGivenBack) {
  const fs::path dir = TerminalScratch("dead-stderr");
  const fs::path golden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP";
  fs::copy_file(golden, dir / "mine.app");
  PtyStart how;
  how.dead_stderr = true;
  PtyRun run({"--terminal", "--terminal-graphics", "symbols", "--trace", "trace.txt", "--open",
              "mine.app"},
             dir, 100, 40, how);
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
  // To the form, down past every field, then Yes: saved as ZBBS.APP, its
  // acronym's name.
  std::string keys = " ";
  for (int i = 0; i < 25; ++i) keys += "\x1b[B";
  run.Type(keys + "y");
  const int status = run.Wait(60);
  EXPECT_TRUE(Exited(status, 0)) << status;
  ExpectGivenBack(run, "dead stderr");
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(golden));
}

// The link drops while the form is being saved: the file is there whole, or
// not at all, and no temporary file is left.
TEST(HangUp, LeavesNothingHalfSaved) {
  const fs::path dir = TerminalScratch("hang-up");
  PtyRun run({"--terminal", "--terminal-graphics", "symbols", "--trace", "trace.txt"}, dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20));
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
  run.Type(TerminalBytes(" " + GoldenFormKeys() + "y"));
  // Hang up about when the last key is read.
  ASSERT_TRUE(WaitFor(60, [&] {
    run.output();
    return ReadFile(dir / "trace.txt").find("key 121") != std::string::npos;
  }));
  run.HangUp();
  const int status = run.Wait(30);
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) || Exited(status, 129) ||
              Exited(status, 0))
      << status;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name == "trace.txt") continue;
    EXPECT_EQ(name, "ZBBS.APP") << "a file left behind";
    EXPECT_EQ(ReadFile(entry.path()),
              ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP"));
  }
}

}  // namespace
