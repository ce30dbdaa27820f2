// The tests' pseudo-terminal (tests/support/pseudo_terminal.h) with a shell
// in it: it tells the program its size and a new one, answers a question
// once it has been asked, and reads a program's output to its end.
#include "tests/support/pseudo_terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

namespace {

TerminalStart Shell(const std::string& script) {
  TerminalStart start;
  start.argv = {"/bin/sh", "-c", script};
  return start;
}

TEST(PseudoTerminal, TellsTheProgramItsSizeAndANewOne) {
  TerminalStart start = Shell("stty size; read line; stty size");
  start.columns = 100;
  start.rows = 40;
  PseudoTerminal terminal(start);
  ASSERT_TRUE(terminal.ok());
  EXPECT_TRUE(terminal.WaitForOutput("40 100", 10)) << terminal.output();
  terminal.Resize(80, 25);
  terminal.Type("\r");
  EXPECT_TRUE(terminal.WaitForOutput("25 80", 10)) << terminal.output();
  const int status = terminal.Wait(10);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(PseudoTerminal, AnswersTheQuestionOnceAskedAndReadsToTheEnd) {
  TerminalStart start = Shell("printf 'who?'; read answer; echo \"got $answer\"; echo last");
  start.question = "who?";
  start.answer = "me\r";
  start.bytes_per_second = 2000;  // a slow link still carries every byte
  PseudoTerminal terminal(start);
  ASSERT_TRUE(terminal.ok());
  const int status = terminal.Wait(20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(terminal.output().find("got me"), std::string::npos) << terminal.output();
  EXPECT_NE(terminal.output().find("last"), std::string::npos) << terminal.output();
}

}  // namespace
