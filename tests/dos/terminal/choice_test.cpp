// Which front end runs when none is named: the window where a display
// opens; in a terminal without one, the terminal front end, saying so; and
// neither, with a line that names both ways out.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/dos/terminal/drive.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;

namespace {

TEST(Choice, NoDisplayInATerminalRunsInTheTerminalWithOneLine) {
  const fs::path dir = TerminalScratch("choice-terminal");
  PtyRun run({}, dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  run.Type("\x03");
  const int status = run.Wait(20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  const std::string& out = run.output();
  // The line comes before the terminal is taken, on the normal screen; in
  // plain words (no SDL driver list for a user who asked for nothing).
  const size_t line = out.find("zentar: no display; running in the terminal (--terminal)\r\n");
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_LT(line, out.find("\x1b[?1049h"));
  EXPECT_EQ(out.find("SDL"), std::string::npos) << out;
}

TEST(Choice, NoDisplayAndNoTerminalNamesTheTerminalAndHeadless) {
  const fs::path dir = TerminalScratch("choice-none");
  const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                              ZENTAR_BINARY + "' </dev/null 2>&1";
  int status = -1;
  std::string out = CommandOutput(command, &status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  // Without the terminal to go on in, the whole reason, SDL's words too.
  EXPECT_EQ(out.rfind("zentar: no display for the window (", 0), 0u) << out;
  EXPECT_NE(out.find("; SDL: "), std::string::npos) << out;
  EXPECT_NE(out.find("; run in a terminal with --terminal, or with --headless\n"),
            std::string::npos)
      << out;
  // Named, the terminal front end says what it needs.
  out = CommandOutput(
      "cd '" + dir.string() + "' && '" + ZENTAR_BINARY + "' --terminal </dev/null 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(out,
            "zentar: --terminal needs a terminal on standard input and output (over SSH, "
            "'ssh -t' gives one); --headless is for scripted runs\n");
}

}  // namespace
