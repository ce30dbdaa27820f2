// What is typed in the terminal outlives every ending from outside: Ctrl+C,
// SIGTERM, SIGHUP and a dropped link leave the unfinished application with
// what was typed into the field in hand; the settings key no-keep keeps
// nothing; and an amended file saved over by another run meanwhile is kept
// aside, with a line that says so.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/dos/terminal/drive.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP";

std::string Repeat(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// Starts the run in dir with its own state folder, past the start-up and
// into the intro.
void ToTheIntro(PtyRun& run, const fs::path& dir) {
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
}

// Types bytes at the form and waits until the terminal shows shown (a
// character typed is drawn with the field's cursor after it: "r_").
void TypeAtTheForm(PtyRun& run, const std::string& bytes, const std::string& shown) {
  const size_t before = run.output().size();
  run.Type(bytes);
  ASSERT_TRUE(WaitFor(20, [&] { return run.output().find(shown, before) != std::string::npos; }))
      << "the keys were not taken: " << run.output().substr(before);
}

std::vector<std::string> PtyArgs(std::vector<std::string> more) {
  std::vector<std::string> args = {
      "--terminal", "--terminal-graphics", "symbols", "--machine", "486", "--trace", "trace.txt"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

struct Ending {
  const char* name;
  std::function<void(PtyRun&)> end;
  bool says_kept;  // the terminal shows the last line (not once it is gone)
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class EndingFromOutside : public testing::TestWithParam<Ending> {};

// "Zir" typed into the first field, which is not left: the ending keeps it.
TEST_P(EndingFromOutside, KeepsWhatWasTypedIntoTheFieldInHand) {
  const Ending& e = GetParam();
  const fs::path dir = TerminalScratch(std::string("kept-") + e.name);
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  PtyRun run(PtyArgs({}), dir);
  ToTheIntro(run, dir);
  TypeAtTheForm(run, " Zir", "r_");
  e.end(run);
  EXPECT_NE(run.Wait(30), -1) << "still running";
  const std::string kept = ReadFile(dir / "state/zentar/unfinished.APP");
  EXPECT_NE(kept.find("BBS Name ---------------: Zir\r\n"), std::string::npos) << kept;
  // Whole: it ends as an application file ends.
  const std::string golden = ReadFile(kGolden);
  const std::string trailer = golden.substr(golden.rfind("\r\n", golden.size() - 3) + 2);
  ASSERT_GE(kept.size(), trailer.size());
  EXPECT_EQ(kept.substr(kept.size() - trailer.size()), trailer);
  if (e.says_kept) {
    // On the normal screen, after the terminal was given back.
    const std::string& out = run.output();
    const size_t back = out.rfind("\x1b[?1049l");
    ASSERT_NE(back, std::string::npos);
    EXPECT_NE(out.find("what you typed is kept: zentar --resume continues it", back),
              std::string::npos)
        << out.substr(back);
  }
  EXPECT_FALSE(fs::exists(dir / "ZBBS.APP"));
}

const Ending kEndings[] = {
    {"ctrl-c", [](PtyRun& r) { r.Type("\x03"); }, true},
    {"sigterm", [](PtyRun& r) { r.Signal(SIGTERM); }, true},
    {"sighup", [](PtyRun& r) { r.Signal(SIGHUP); }, false},
    {"sigint", [](PtyRun& r) { r.Signal(SIGINT); }, true},
    {"hang-up", [](PtyRun& r) { r.HangUp(); }, false},
};

INSTANTIATE_TEST_SUITE_P(KeptForm, EndingFromOutside, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// The settings key no-keep: the terminal, which keeps by default, keeps
// nothing.
TEST(KeptForm, TheSettingsKeyNoKeepKeepsNothing) {
  const fs::path dir = TerminalScratch("kept-settings-no-keep");
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  fs::create_directories(dir / "config/zentar");
  std::ofstream(dir / "config/zentar/zentar.conf") << "no-keep\n";
  const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  PtyRun run(PtyArgs({}), dir);
  ToTheIntro(run, dir);
  TypeAtTheForm(run, " Zir\x1b[B", "location of your BBS");
  run.Type("\x1b");
  EXPECT_NE(run.Wait(30), -1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_FALSE(fs::exists(dir / "state/zentar/unfinished.APP"));
  EXPECT_EQ(run.output().find("what you typed is kept"), std::string::npos);
}

// Two real runs: B amends ZBBS.APP in the terminal; meanwhile C saves a new
// ZBBS.APP in the same folder. B's save still replaces it, as its user
// confirmed, but C's file is kept as ZBBS.APP~ and a line says so; nothing
// says the opened file was left as it was.
TEST(KeptForm, AFileSavedByAnotherRunMeanwhileIsKeptAside) {
  const fs::path dir = TerminalScratch("kept-amend-race");
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  fs::copy_file(kGolden, dir / "ZBBS.APP");
  PtyRun b(PtyArgs({"ZBBS.APP"}), dir);
  ToTheIntro(b, dir);
  // Field 3, the handle "Night Owl", becomes "Owl".
  TypeAtTheForm(b, " \x1b[B\x1b[B" + Repeat("\x7f", 9) + "Owl", "l_");

  int status = -1;
  const std::string c_keys =
      "x{wait 300} " + Repeat("{Bksp}", 25) + "Board C" + Repeat("{Down}", 25) + "y";
  const std::string c_out =
      CommandOutput("cd '" + dir.string() + "' && " + ZENTAR_BINARY + " --headless --data-dir '" +
                        ZENTAR_DATA_DIR + "' --machine 486 --keys '" + c_keys + "' ZBBS.APP 2>&1",
                    &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c_out;
  const std::string c_saved = ReadFile(dir / "ZBBS.APP");
  ASSERT_NE(c_saved.find("BBS Name ---------------: Board C\r\n"), std::string::npos);

  b.Type(Repeat("\x1b[B", 23) + "y");
  status = b.Wait(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string saved = ReadFile(dir / "ZBBS.APP");
  EXPECT_NE(saved.find("SysOp's Handle ---------: Owl\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("BBS Name ---------------: The Zircon Board {ZB}\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP~"), c_saved);
  const std::string& out = b.output();
  EXPECT_NE(out.find("zentar: ZBBS.APP changed since it was opened (another run saved it?); "
                     "what it held is kept as ZBBS.APP~"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("is left as it was"), std::string::npos) << out;

  // Once more: ZBBS.APP~ is taken, so the next is ZBBS.APP.~1~.
  PtyRun again(PtyArgs({"ZBBS.APP"}), dir);
  ToTheIntro(again, dir);
  TypeAtTheForm(again, " X", "X_");
  CommandOutput("cd '" + dir.string() + "' && " + ZENTAR_BINARY + " --headless --data-dir '" +
                    ZENTAR_DATA_DIR + "' --machine 486 --keys '" + c_keys + "' ZBBS.APP 2>&1",
                &status);
  again.Type(Repeat("\x1b[B", 25) + "y");
  EXPECT_NE(again.Wait(30), -1);
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP~"), c_saved);
  EXPECT_NE(ReadFile(dir / "ZBBS.APP.~1~").find("BBS Name ---------------: Board C\r\n"),
            std::string::npos);
}

}  // namespace
