// --screen-reader in a terminal: the golden form filled in as a screen-reader
// user hears it, plain lines in order and not one escape sequence.
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dos/terminal/drive.h"

namespace {

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The lines the transcript must hold, in this order (others may come between).
const char* const kInOrder[] = {
    "ZENTAR-NET Application: Courtesies of Pelkin",
    "Hit any key...",
    "The ZENTAR-NET intro is playing: any key skips it to the application form, Esc leaves.",
    "The application form, 25 fields: Enter or Down goes to the next field, Up to the one "
    "before, Esc leaves without saving.",
    "BBS Name: field 1 of 25, 30 characters, empty. What's the name of your BBS?",
    "The Zircon Board {ZB}",
    "City, State: field 2 of 25, 30 characters, empty. What's the location of your BBS (city, "
    "state)?",
    "Springfield, OR",
    "BBS Acronym: field 15 of 25, 8 characters, empty. Enter an acronym for your BBS.",
    "zbbs",
    "Board #3/Area Code: field 25 of 25, 30 characters, empty. Enter the names and area codes "
    "of the best boards you're on.",
    "Owl's Nest/206",
    "Are ya sure you're done (Y/N)?",
    "Well, what'd ya think? Send any comments, suggestions, or requests to",
    "Anyway, you be done dude. The application is saved as ZBBS.APP. Just",
};

TEST(ScreenReader, TheGoldenFormIsPlainLinesInOrder) {
  PtyRun run({"--terminal", "--screen-reader"}, TerminalScratch("screen-reader"));
  ASSERT_TRUE(run.WaitForOutput("Hit any key...", 20)) << run.output();
  run.Type("x");
  ASSERT_TRUE(run.WaitForOutput("intro is playing", 20)) << run.output();
  // A key that comes while the intro sets out is dropped with its typed-ahead
  // keys, and the intro then plays to its credits, where any key starts the
  // form: one more key there.
  run.Type(" ");
  bool in_form = false, typed_at_credits = false;
  for (int second = 0; second < 80 && !in_form; ++second) {
    in_form = run.WaitForOutput("field 1 of 25", 1);
    if (!in_form && !typed_at_credits && run.output().find("Program coding") != std::string::npos) {
      run.Type(" ");
      typed_at_credits = true;
    }
  }
  ASSERT_TRUE(in_form) << run.output();
  run.Type(TerminalBytes(GoldenFormKeys()));
  ASSERT_TRUE(run.WaitForOutput("(Y/N)?", 60)) << run.output();
  run.Type("y");
  const int status = run.Wait(30);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string output = run.output();
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  const std::vector<std::string> lines = Lines(output);
  size_t at = 0;
  for (const char* expected : kInOrder) {
    while (at < lines.size() && lines[at] != expected) ++at;
    ASSERT_LT(at, lines.size()) << "missing or out of order: " << expected << "\n" << output;
    ++at;
  }
}

}  // namespace
