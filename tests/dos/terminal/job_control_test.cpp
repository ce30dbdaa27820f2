// A run in a shell's job control: SIGTSTP from outside gives the terminal
// back and stops the run; fg takes it again and draws everything anew;
// Ctrl+Z typed stays a key.
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;

namespace {

// The state letter of a process (R, S, T ...), or '?' when it is gone.
char ProcessState(pid_t pid) {
  const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

bool SameSettings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The modes the run turns on, turned off after the last time it turned
// them on in output.
bool GivenBackIn(const std::string& output) {
  const size_t taken = output.rfind("\x1b[?1049h");
  const size_t left = output.rfind("\x1b[?1049l");
  if (left == std::string::npos || (taken != std::string::npos && taken > left)) return false;
  const std::string after = output.substr(taken == std::string::npos ? 0 : taken);
  for (const char* mode : {"\x1b[?1000l", "\x1b[?1006l", "\x1b[?2004l", "\x1b[?7h", "\x1b[?25h"})
    if (after.find(mode) == std::string::npos) return false;
  return true;
}

// The program as a job of a shell with job control, in the terminal: the
// job is the program itself (exec) with the given options, its process id
// written first to pid.txt; the shell says STOPPED=N when it stops (128 +
// SIGTSTP), reads a line, brings it back with fg and says STATUS=N.
PtyStart AsAShellsJob(const std::string& options) {
  PtyStart how;
  how.shell_script =
      "set -m\n"
      "sh -c 'echo $$ > pid.txt; exec \"$ZENTAR_BINARY\" --data-dir \"$ZENTAR_DATA_DIR\" "
      "--terminal " +
      options +
      " --trace trace.txt'\n"
      "echo \"STOPPED=$?\"\n"
      "read line\n"
      "fg >/dev/null\n"
      "echo \"STATUS=$?\"\n";
  return how;
}

TEST(JobControl, StoppedFromOutsideItGivesTheTerminalBackAndTakesItAgainOnFg) {
  const fs::path dir = TerminalScratch("job-control");
  PtyRun run({}, dir, 100, 40, AsAShellsJob("--terminal-graphics symbols"));
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  const pid_t pid = std::stoi(ReadFile(dir / "pid.txt"));

  kill(pid, SIGTSTP);
  ASSERT_TRUE(run.WaitForOutput("STOPPED=148", 20)) << run.output();
  EXPECT_EQ(ProcessState(pid), 'T');
  EXPECT_TRUE(GivenBackIn(run.output())) << "the shell came back to a taken terminal";
  EXPECT_TRUE(SameSettings(run.Settings(), run.SettingsBefore()));

  // fg: raw again, on the alternate screen, everything drawn anew.
  const size_t stopped_at = run.output().size();
  run.Type("\r");
  ASSERT_TRUE(WaitFor(20, [&] {
    const std::string again = run.output().substr(stopped_at);
    return again.find("\x1b[?1049h") != std::string::npos &&
           again.find("Hit any key") != std::string::npos;
  })) << run.output().substr(stopped_at);
  const std::string again = run.output().substr(stopped_at);
  EXPECT_NE(again.find("\x1b[?2004h"), std::string::npos);
  EXPECT_NE(again.find("\x1b[?1006h"), std::string::npos);
  EXPECT_EQ(run.Settings().c_lflag & (ICANON | ECHO), 0u) << "cooked after fg";

  // Ctrl+Z typed is a key (the start-up report's any key), not a stop.
  run.Type("\x1a");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return ReadFile(dir / "trace.txt").find(" show ") != std::string::npos;
  })) << "Ctrl+Z was no key";
  EXPECT_NE(ProcessState(pid), 'T');
  run.Type("\x1b");
  ASSERT_TRUE(run.WaitForOutput("STATUS=0", 30)) << run.output().substr(stopped_at);
  EXPECT_NE(ReadFile(dir / "trace.txt").find(" key 26\n"), std::string::npos);
  EXPECT_TRUE(GivenBackIn(run.output()));
}

// With the screen reader's plain transcript nothing is drawn anew on fg:
// the listener is told again where the run is, the field's line with what
// it holds now.
TEST(JobControl, WithTheTranscriptFgSaysTheFieldWithWhatItHoldsNow) {
  const fs::path dir = TerminalScratch("job-control-plain");
  PtyRun run({}, dir, 100, 40, AsAShellsJob("--screen-reader"));
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  const pid_t pid = std::stoi(ReadFile(dir / "pid.txt"));
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  })) << run.output();
  run.Type(" ");
  const std::string field = "BBS Name: field 1 of 25, 30 characters, empty.";
  ASSERT_TRUE(run.WaitForOutput(field, 20)) << run.output();
  run.Type("Zir");
  ASSERT_TRUE(run.WaitForOutput("Zir", 20)) << run.output();

  kill(pid, SIGTSTP);
  ASSERT_TRUE(run.WaitForOutput("STOPPED=148", 20)) << run.output();
  const size_t stopped_at = run.output().size();
  run.Type("\r");
  const std::string holding = "BBS Name: field 1 of 25, 30 characters, value Zir.";
  ASSERT_TRUE(WaitFor(20, [&] {
    return run.output().find(holding, stopped_at) != std::string::npos;
  })) << run.output().substr(stopped_at);
  EXPECT_EQ(run.output().find("empty", stopped_at), std::string::npos)
      << "a field that holds text is not said to be empty";
  run.Type("\x1b");
  ASSERT_TRUE(run.WaitForOutput("STATUS=0", 30)) << run.output().substr(stopped_at);
  // Plain after fg too: bracketed paste's modes alone, off on the stop and
  // on again with fg.
  std::string after = run.output().substr(stopped_at);
  for (const std::string mode : {"\x1b[?2004h", "\x1b[?2004l"})
    for (size_t at; (at = after.find(mode)) != std::string::npos;) after.erase(at, mode.size());
  EXPECT_EQ(after.find('\x1b'), std::string::npos) << after;
}

}  // namespace
