// A terminal that says it is 65535 x 65535 cells is drawn as if it were the
// largest drawn: its cells are never asked for whole (100 GB), and the run
// goes on to its normal end.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/terminal/terminal_parts.h"
#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;
using dos::terminal::CellScreen;
using dos::terminal::kMaxTerminalColumns;
using dos::terminal::kMaxTerminalRows;

namespace {

TEST(HugeTerminal, TheCellGridIsBounded) {
  struct Case {
    int columns, rows, want_columns, want_rows;
  } cases[] = {
      {80, 25, 80, 25},
      {65535, 65535, kMaxTerminalColumns, kMaxTerminalRows},
      {65535, 24, kMaxTerminalColumns, 24},
      {80, 65535, 80, kMaxTerminalRows},
      {-5, -1, 0, 0},
  };
  for (const Case& c : cases) {
    CellScreen screen;
    screen.reset(c.columns, c.rows);
    EXPECT_EQ(screen.columns, c.want_columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(screen.rows, c.want_rows) << c.columns << "x" << c.rows;
    EXPECT_EQ(screen.cells.size(), static_cast<size_t>(c.want_columns) * c.want_rows);
  }
}

class HugeTerminalRun : public testing::TestWithParam<const char*> {};

TEST_P(HugeTerminalRun, AResizeTo65535CellsASideDrawsOnAndEndsNormally) {
  const std::string graphics = GetParam();
  const fs::path dir = TerminalScratch("huge-" + graphics);
  PtyRun run({"--terminal", "--terminal-graphics", graphics, "--trace", "trace.txt"}, dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
  run.Resize(65535, 65535);
  // Frames drawn at the bounded size, then back to an ordinary one.
  const size_t before = run.output().size();
  ASSERT_TRUE(WaitFor(20, [&] { return run.output().size() > before + 100000; }))
      << "nothing drawn after the resize";
  EXPECT_EQ(run.Wait(0), -1) << "the run ended on the resize";
  run.Resize(100, 40);
  run.Type("\x1b");
  const int status = run.Wait(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

INSTANTIATE_TEST_SUITE_P(Graphics, HugeTerminalRun, testing::Values("symbols", "sixel"));

}  // namespace
