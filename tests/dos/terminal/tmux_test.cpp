// The program in tmux, as a SysOp on SSH sees it: the start-up report in
// its colours, the intro as block symbols, the golden form typed from the
// keyboard and saved, a resize in the middle of it, and the farewell on the
// normal screen after Esc.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dos/terminal/drive.h"
#include "tests/support/missing_tool.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

// The cells a line of capture-pane -e covers: escape sequences left out,
// each UTF-8 character one cell.
int Cells(const std::string& line) {
  int cells = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && !(line[i] >= 'A' && line[i] <= 'z' && line[i] != '[')) ++i;
      continue;
    }
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++cells;
  }
  return cells;
}

size_t KeysRead(const fs::path& dir) {
  size_t n = 0;
  for (const std::string& line : Lines(ReadFile(dir / "trace.txt")))
    n += line.find(" key ") != std::string::npos ? 1 : 0;
  return n;
}

bool TraceHas(const fs::path& dir, const std::string& piece) {
  return ReadFile(dir / "trace.txt").find(piece) != std::string::npos;
}

const std::vector<std::string> kSymbols = {"--terminal", "--terminal-graphics", "symbols",
                                           "--trace", "trace.txt"};

TEST(Tmux, StartUpReportInColoursIntroAsSymbolsAndEscToTheFarewell) {
  const fs::path dir = TerminalScratch("tmux-intro");
  TmuxRun tmux(kSymbols, dir, 100, 40);
  if (!tmux.ok()) ZENTAR_SKIP_WITHOUT_TOOL() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitForText("Hit any key...", 20)) << tmux.Capture();

  // The console is centred: 80 x 25 in 100 x 40 starts at column 11, row 8.
  const std::vector<std::string> plain = Lines(tmux.Capture());
  ASSERT_GE(plain.size(), 16u);
  EXPECT_EQ(plain[7], std::string(27, ' ') + "ZENTAR-NET Application: Courtesies of Pelkin");
  EXPECT_EQ(plain[15], std::string(10, ' ') + "Hit any key...");
  // The title bar is bright white on blue, the report light grey on black.
  const std::vector<std::string> coloured = Lines(tmux.Capture(true));
  ASSERT_GE(coloured.size(), 16u);
  const std::string title =
      "\x1b[44m" + std::string(17, ' ') + "\x1b[97mZENTAR-NET Application: Courtesies of Pelkin";
  const size_t title_at = coloured[7].find(title);
  ASSERT_NE(title_at, std::string::npos) << coloured[7];
  // Then blanks on the same blue (a blank's foreground is not seen, so it
  // may stay bright white).
  std::string rest = coloured[7].substr(title_at + title.size());
  if (rest.rfind("\x1b[37m", 0) == 0) rest = rest.substr(5);
  EXPECT_EQ(rest.substr(0, 19), std::string(19, ' ')) << coloured[7];
  EXPECT_EQ(coloured[15].find("\x1b[97m"), std::string::npos);

  tmux.SendText("x");
  ASSERT_TRUE(WaitFor(20, [&] { return TraceHas(dir, " show "); }));
  ASSERT_TRUE(WaitFor(10, [&] { return HasBlockSymbols(tmux.Capture()); })) << tmux.Capture();

  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("STATUS=0", 20)) << tmux.Capture();
  const std::vector<std::string> after = Lines(tmux.Capture(true));
  ASSERT_GE(after.size(), 3u);
  // The normal screen again: the farewell at the top, in its colours, and
  // nothing of the picture.
  EXPECT_NE(after[0].find("Well, what'd ya think? Send any comments, suggestions, or requests to"),
            std::string::npos);
  EXPECT_NE(after[1].find("\x1b[92mPelkin"), std::string::npos) << after[1];
  EXPECT_FALSE(HasBlockSymbols(tmux.Capture()));
}

TEST(Tmux, TheGoldenFormTypedInSymbolsModeIsSavedAndAResizeRedraws) {
  const fs::path dir = TerminalScratch("tmux-form");
  TmuxRun tmux(kSymbols, dir, 100, 40);
  if (!tmux.ok()) ZENTAR_SKIP_WITHOUT_TOOL() << "tmux is not installed";
  ASSERT_TRUE(tmux.WaitForText("Hit any key...", 20)) << tmux.Capture();
  tmux.SendText("x");
  ASSERT_TRUE(WaitFor(20, [&] { return TraceHas(dir, " show "); }));

  // Half the form, then the terminal grows.
  const std::string form = GoldenFormKeys();
  const size_t half = form.find("{Enter}", form.size() / 2) + 7;
  tmux.SendText(" ");
  tmux.SendScript(form.substr(0, half));
  // The trace is written in blocks: once keys of the form show in it, the
  // form is on the screen and being typed.
  ASSERT_TRUE(WaitFor(30, [&] { return KeysRead(dir) >= 3; }));
  EXPECT_EQ(Lines(tmux.Capture(true)).size(), 40u);
  tmux.Resize(120, 45);
  // Cells twice as tall as wide: 120 x 45 holds the 4:3 picture edge to
  // edge, where 100 x 40 left a row free above and below; the help line at
  // the picture's foot moves below the old screen's last row.
  ASSERT_TRUE(WaitFor(10, [&] {
    const std::vector<std::string> lines = Lines(tmux.Capture(true));
    int lowest = -1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (Cells(lines[i]) > 0) lowest = static_cast<int>(i);
    return lines.size() == 45 && lowest >= 40;
  })) << tmux.Capture();

  tmux.SendScript(form.substr(half) + "y");
  ASSERT_TRUE(tmux.WaitForText("STATUS=0", 60)) << tmux.Capture();
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"),
            ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP"));
  const std::vector<std::string> after = Lines(tmux.Capture());
  ASSERT_GE(after.size(), 5u);
  EXPECT_EQ(after[3], "Anyway, you be done dude. The application is saved as ZBBS.APP. Just");
  EXPECT_EQ(after[4], "upload it to Quorvale, 555-555-0142.") << tmux.Capture();
}

}  // namespace
