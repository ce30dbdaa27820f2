// The start-up questions' answers awaited beside the run: an answer in
// pieces, and typing or pasting that floods the wait.
#include "dos/terminal/start_answers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using dos::terminal::Graphics;
using dos::terminal::StartAnswers;

// Made outside any multiplexer, its questions written to the null device.
std::unique_ptr<StartAnswers> Awaiting() {
  unsetenv("TMUX");
  unsetenv("STY");
  // Standard output is swapped only while the constructor runs; the duplicate lets it be put back
  // before the test goes on.
  const int out = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  auto answers = std::make_unique<StartAnswers>(Graphics::kSymbols, false, 0);
  dup2(out, STDOUT_FILENO);
  close(null);
  close(out);
  return answers;
}

TEST(StartAnswers, AnAnswerInPiecesSettlesWhenWholeWithTheKeysBeforeIt) {
  auto answers = Awaiting();
  // The two pieces join into one device attributes reply, ESC [ ? 63 ; 1 ; 4 c, where 4 announces
  // sixel. Until its final c comes the reply is unfinished, and the wait still counts from the 0
  // given at construction.
  EXPECT_FALSE(answers->take("x\x1b[?63;1;", 10));
  EXPECT_EQ(answers->wait_ms(10), dos::terminal::kAnswerTimeoutMs - 10);
  EXPECT_TRUE(answers->take("4c", 20));
  EXPECT_EQ(answers->graphics(), Graphics::kSixel);
  EXPECT_EQ(answers->replies().other, "x");
}

TEST(StartAnswers, AFloodOfTypingEndsTheWaitAndIsKeptWhole) {
  auto answers = Awaiting();
  const std::string paste(70 * 1024, 'a');
  bool settled = false;
  // The time stays at 10, so only the amount of typing can settle this. Sixteen pieces make
  // exactly 64 KiB, which does not yet end the wait; the seventeenth does, hence the extra 4096
  // bytes kept below.
  for (size_t at = 0; at < paste.size() && !settled; at += 4096)
    settled = answers->take(paste.substr(at, 4096), 10);
  ASSERT_TRUE(settled);
  EXPECT_EQ(answers->graphics(), Graphics::kSymbols);
  EXPECT_EQ(answers->replies().other.size(), 64 * 1024 + 4096u);
}

TEST(StartAnswers, NoAnswerSettlesOnSymbolsWhenTheWaitIsOver) {
  auto answers = Awaiting();
  // One millisecond short of the limit still waits; reaching the limit itself settles.
  EXPECT_FALSE(answers->take_time(dos::terminal::kAnswerTimeoutMs - 1));
  EXPECT_TRUE(answers->take_time(dos::terminal::kAnswerTimeoutMs));
  EXPECT_EQ(answers->graphics(), Graphics::kSymbols);
}

}  // namespace
