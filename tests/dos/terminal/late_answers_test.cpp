// The start-up report goes out before the terminal has answered the
// start-up questions; answers that come after it still decide the pictures,
// and a terminal that never answers gets symbols once its time is up, with
// a key typed meanwhile kept.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;

namespace {

// An xterm as a VT340 answers the device attributes so (4: sixel).
constexpr char kSixelAttributes[] = "\x1b[?63;1;2;4;6;9;15;22c";

TEST(LateAnswers, AnAnswerAfterTheReportStillGivesSixelPictures) {
  const fs::path dir = TerminalScratch("late-answers");
  PtyRun run({"--terminal", "--no-keep"}, dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key...", 20)) << run.output();
  // Only now does the terminal answer, and a key follows.
  run.Type(kSixelAttributes);
  run.Type("x");
  EXPECT_TRUE(run.WaitForOutput("\x1bP0", 20)) << "no sixel image in the intro";
  run.Type("\x1b");
  const int status = run.Wait(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(LateAnswers, ATerminalThatNeverAnswersGetsSymbolsAndKeepsTheKey) {
  const fs::path dir = TerminalScratch("no-answers");
  PtyRun run({"--terminal", "--no-keep"}, dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key...", 20)) << run.output();
  run.Type("x");  // before the wait for the answers is over
  ASSERT_TRUE(WaitFor(20, [&] { return HasBlockSymbols(run.output()); })) << "no intro";
  run.Type("\x1b");
  const int status = run.Wait(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
