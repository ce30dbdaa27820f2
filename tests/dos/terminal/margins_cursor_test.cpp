// The PC's own margins and cursor in the bytes sent: the cells around the
// console and around the picture in the PC's black (the 256-colour
// palette's black, which a terminal's theme leaves alone, not its own
// background), the text cursor a blinking underline, and the terminal's
// own cursor shape given back at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;

namespace {

// A blank in the PC's black, as the front end writes a margin cell.
constexpr char kMarginLooks[] = "\x1b[0;37;48;5;16m ";
constexpr char kUnderline[] = "\x1b[3 q", kTerminalsOwnShape[] = "\x1b[0 q";

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Whether the first cell of a row (from 1) is written, after from, as a
// blank in the PC's black: with the whole looks, with the background alone,
// or with the pen as it is when the cell before was one too.
bool MarginRowStart(const std::string& out, int row, size_t from) {
  const std::string move = "\x1b[" + std::to_string(row) + ";1H";
  for (size_t at = out.find(move, from); at != std::string::npos; at = out.find(move, at + 1)) {
    const std::string next = out.substr(at + move.size(), 20);
    if (next.rfind(kMarginLooks, 0) == 0 || next.rfind("\x1b[48;5;16m ", 0) == 0) return true;
    if (next[0] == ' ' && out.rfind("48;5;16m", at) != std::string::npos) return true;
  }
  return false;
}

class Margins : public testing::TestWithParam<const char*> {};

TEST_P(Margins, AroundTheConsoleAndThePictureInThePcsBlackAndTheCursorAnUnderline) {
  const std::string graphics = GetParam();
  const fs::path dir = TerminalScratch(std::string("margins-") + graphics);
  PtyRun run({"--terminal", "--terminal-graphics", graphics}, dir, 100, 40);
  ASSERT_TRUE(run.WaitForOutput("Hit any key...", 20));
  // The start-up report: 80 x 25 centred in 100 x 40, the rest margin.
  const std::string text = run.output();
  EXPECT_NE(text.find(std::string("\x1b[1;1H") + kMarginLooks), std::string::npos)
      << "the top left cell";
  EXPECT_EQ(text.find("\x1b[2J\x1b[0m"), std::string::npos);
  EXPECT_EQ(Count(text, kUnderline), 1u) << "the shape asked for once";
  EXPECT_NE(text.find("\x1b[?25h"), std::string::npos);

  const size_t before_picture = run.output().size();
  run.Type("x");
  // The picture: the rows below it (sixel and kitty keep the last row
  // free; 100 x 40 cells of 10 x 20 hold a 4:3 picture of 38 rows, from the
  // top for images, from the second row in symbols).
  const int below = graphics == "symbols" ? 40 : 39;
  ASSERT_TRUE(WaitFor(20, [&] { return MarginRowStart(run.output(), below, before_picture); }))
      << graphics;
  EXPECT_TRUE(MarginRowStart(run.output(), 40, before_picture));
  if (graphics == "symbols") {
    EXPECT_TRUE(MarginRowStart(run.output(), 1, before_picture));
  }

  run.Type("\x1b");
  EXPECT_EQ(run.Wait(20), 0);
  const std::string& all = run.output();
  const size_t last_underline = all.rfind(kUnderline), given_back = all.rfind(kTerminalsOwnShape);
  ASSERT_NE(given_back, std::string::npos) << "the terminal's own cursor shape given back";
  EXPECT_GT(given_back, last_underline);
  EXPECT_LT(given_back, all.rfind("\x1b[?1049l")) << "before the normal screen comes back";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Margins, testing::Values("symbols", "sixel", "kitty"));

// A terminal of fewer rows than the console's 25 shows the text screens
// whose rows fit (the program's own need 10 at most: 80 x 24, the commonest
// size, shows them all, and so does 80 x 23); one too narrow or too short
// for the screen says only what it lacks.
TEST(SmallTerminal, ShowsTheTextScreensThatFitAndSaysWhatItNeedsOtherwise) {
  struct Case {
    int columns, rows;
    bool fits;
    const char* notice;
  };
  for (const Case& c : {Case{80, 24, true, "zentar needs"}, Case{80, 23, true, "zentar needs"},
                        Case{80, 12, true, "zentar needs"},
                        Case{79, 25, false, "zentar needs 80 columns; this terminal has 79"},
                        Case{80, 6, false, " rows; this terminal has 6"}}) {
    const std::string size = std::to_string(c.columns) + " x " + std::to_string(c.rows);
    const fs::path dir =
        TerminalScratch("small-" + std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PtyRun run({"--terminal", "--terminal-graphics", "symbols"}, dir, c.columns, c.rows);
    const std::string notice = c.notice;
    ASSERT_TRUE(run.WaitForOutput(c.fits ? "Hit any key..." : notice, 20)) << size;
    run.Type("x");
    ASSERT_TRUE(WaitFor(20, [&] { return run.output().find("\x1b[?25l") != std::string::npos; }))
        << size << ": the picture";
    run.Type("\x1b");
    EXPECT_EQ(run.Wait(20), 0) << size;
    EXPECT_EQ(run.output().find(notice) == std::string::npos, c.fits) << size;
    EXPECT_EQ(run.output().find("Hit any key...") != std::string::npos, c.fits) << size;
  }
}

}  // namespace
