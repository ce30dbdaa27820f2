// --screen-reader in a terminal: the golden form filled in as a screen-reader
// user hears it, plain lines in order and not one escape sequence.
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;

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

// The output without the one mode the transcript sets, bracketed paste
// (on while the run has the terminal, off when it gives it back).
std::string WithoutPasteModes(std::string output) {
  for (const std::string mode : {"\x1b[?2004h", "\x1b[?2004l"})
    for (size_t at; (at = output.find(mode)) != std::string::npos;) output.erase(at, mode.size());
  return output;
}

// Whether the last bracketed-paste mode the output set is on, as a terminal
// keeps it.
bool PasteBracketed(const std::string& output) {
  const size_t on = output.rfind("\x1b[?2004h"), off = output.rfind("\x1b[?2004l");
  return on != std::string::npos && (off == std::string::npos || off < on);
}

// From the start-up to the form's first field.
void ReachTheForm(PtyRun& run) {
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
}

TEST(ScreenReader, TheGoldenFormIsPlainLinesInOrder) {
  PtyRun run({"--terminal", "--screen-reader"}, TerminalScratch("screen-reader"));
  ReachTheForm(run);
  if (HasFatalFailure()) return;
  run.Type(TerminalBytes(GoldenFormKeys()));
  ASSERT_TRUE(run.WaitForOutput("(Y/N)?", 60)) << run.output();
  run.Type("y");
  const int status = run.Wait(30);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string output = WithoutPasteModes(run.output());
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  EXPECT_FALSE(PasteBracketed(run.output())) << "bracketed paste is left on";
  const std::vector<std::string> lines = Lines(output);
  size_t at = 0;
  for (const char* expected : kInOrder) {
    while (at < lines.size() && lines[at] != expected) ++at;
    ASSERT_LT(at, lines.size()) << "missing or out of order: " << expected << "\n" << output;
    ++at;
  }
}

// A paste is typed into the field as text, as the other modes type it: the
// terminal (this test) brackets it once the run asked for that, and its
// line end and escape are no keys.
TEST(ScreenReader, APasteIsTypedAsTextIntoOneField) {
  const fs::path dir = TerminalScratch("screen-reader-paste");
  PtyRun run({"--terminal", "--screen-reader", "--trace", "trace.txt"}, dir);
  ReachTheForm(run);
  if (HasFatalFailure()) return;
  const size_t at = run.output().size();
  const std::string pasted = "a\rb\x1b[Ac";
  run.Type(PasteBracketed(run.output()) ? "\x1b[200~" + pasted + "\x1b[201~" : pasted);
  ASSERT_TRUE(run.WaitForOutput("c", 10)) << run.output().substr(at);
  run.Type("\r");
  ASSERT_TRUE(run.WaitForOutput("field 2 of 25", 10)) << run.output().substr(at);
  const std::string after = run.output().substr(at);
  // Typed into field 1 as one piece of text; field 2 only on the Enter typed.
  EXPECT_NE(after.find("ab[Ac"), std::string::npos) << after;
  EXPECT_EQ(after.find("field 2 of 25"), after.rfind("field 2 of 25")) << after;
  EXPECT_LT(after.find("ab[Ac"), after.find("field 2 of 25")) << after;
  run.Type("\x1b");
  const int status = run.Wait(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(PasteBracketed(run.output())) << "bracketed paste is left on";
}

// Ended from outside, the run turns bracketed paste off as it gives the
// terminal back.
TEST(ScreenReader, ASignalTurnsBracketedPasteOff) {
  PtyRun run({"--terminal", "--screen-reader"}, TerminalScratch("screen-reader-signal"));
  ASSERT_TRUE(run.WaitForOutput("Hit any key...", 20)) << run.output();
  EXPECT_TRUE(PasteBracketed(run.output())) << run.output();
  run.Signal(SIGTERM);
  run.Wait(30);
  EXPECT_FALSE(PasteBracketed(run.output())) << run.output();
}

}  // namespace
