// The program in a pseudo-terminal given hostile and late bytes: sequences
// that crashed libtermkey, answers that come after the start-up's wait, and
// a bracketed paste holding an escape.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dos/terminal/drive.h"
#include "tests/support/plain_letter_cases.h"

namespace fs = std::filesystem;

namespace {

// The keys the trace says the program read, in order.
std::vector<int> TracedKeys(const fs::path& dir) {
  std::stringstream trace(ReadFile(dir / "trace.txt"));
  std::vector<int> keys;
  for (std::string line; std::getline(trace, line);) {
    const size_t at = line.find(" key ");
    if (at != std::string::npos) keys.push_back(std::stoi(line.substr(at + 5)));
  }
  return keys;
}

std::string Downs(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "\x1b[B";
  return keys;
}

TEST(TerminalInputRun, HostileAndLateBytesAreNeitherACrashNorAKey) {
  const fs::path dir = TerminalScratch("hostile-input");
  const fs::path golden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP";
  fs::copy_file(golden, dir / "mine.app");
  PtyRun run({"--terminal", "--terminal-graphics", "symbols", "--trace", "trace.txt", "--open",
              "mine.app"},
             dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  EXPECT_NE(run.output().find("\x1b[?2004h"), std::string::npos) << "bracketed paste asked for";
  // Each once crashed libtermkey or had it leave the key unwritten; then
  // answers of every kind asked at the start, long after the wait for them.
  const char* const bytes[] = {
      "\x1b[ A",          "\x1b[\"F",    "\x1b[$F",       "\x1b[1\"F",       "\x9b\"F",
      "\x1b[27;5;-1~",    "\x1b[;2u",    "\x1b[?1;3;0S",  "\x1b[>0;0;0D",    "\x1b_Gi=31;OK\x1b\\",
      "\x1bP1$r0m\x1b\\", "\x1b[?62;4c", "\x1b[6;20;10t", "\x1b[4;600;800t", "\x1b[?1;0;256S",
  };
  for (const char* b : bytes) run.Type(b);
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
  // At the form: a late kitty answer, then a paste that holds an escape, at
  // the end of the first field; then every field passed and Yes.
  run.Type(" \x1b_Gi=31;OK\x1b\\\x1b[200~Zi\x1b[A\r\x1b[201~" + Downs(25) + "y");
  const int status = run.Wait(60);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<int> keys = TracedKeys(dir);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys[0], 'x') << "the start-up report took a reply for its key";
  const std::string saved = ReadFile(dir / "ZBBS.APP");
  EXPECT_NE(saved.find("BBS Name ---------------: The Zircon Board {ZB}Zi[A\r\n"),
            std::string::npos)
      << saved.substr(0, 300);
}

// Letters the PC cannot type, typed and pasted at the form, reach it in plain
// letters over the one table, as in the window.
TEST(TerminalInputRun, TypedAndPastedLettersArePlainLetters) {
  const fs::path dir = TerminalScratch("plain-letters");
  PtyRun run({"--terminal", "--terminal-graphics", "symbols", "--trace", "trace.txt"}, dir);
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
  std::string typed = " ", want = "x ";
  for (const PlainLetterCase& c : kPlainLetterCases) {
    typed += std::string(c.given) + "\x1b[200~" + c.given + "\x1b[201~";
    want += std::string(c.typed) + c.typed;
  }
  run.Type(typed + "\x1b");
  const int status = run.Wait(60);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string keys;
  for (const int key : TracedKeys(dir))
    if (key != 27) keys += static_cast<char>(key);
  EXPECT_EQ(keys, want);
}

// A terminal that claims cells of 100000 x 100000 pixels: the claim is no
// answer, and kitty's images are made for the default cell.
TEST(TerminalInputRun, ACellSizeNoScreenHasIsIgnored) {
  const fs::path dir = TerminalScratch("huge-cells");
  PtyRun run({"--terminal", "--terminal-graphics", "kitty", "--trace", "trace.txt"}, dir);
  ASSERT_TRUE(run.WaitForOutput("\x1b[c", 20)) << "no questions asked";
  run.Type("\x1b[6;100000;100000t\x1b[?62;4c");
  ASSERT_TRUE(run.WaitForOutput("Hit any key", 20)) << run.output();
  run.Type("x");
  ASSERT_TRUE(WaitFor(20, [&] {
    run.output();
    return IntroUnderWay(dir);
  }));
  ASSERT_TRUE(run.WaitForOutput("\x1b_Ga=T", 20)) << "no image shown";
  run.Type("\x1b");
  const int status = run.Wait(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
