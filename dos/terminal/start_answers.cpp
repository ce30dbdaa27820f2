// The start-up questions' answers, awaited while the first screens go out
// (start_answers.h).
#include "dos/terminal/start_answers.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dos::terminal {
namespace {

// What is kept while the answers are awaited, at most: the answers are a
// few dozen bytes; more is the user typing or pasting, which then waits no
// longer (nor is all of it read again at every piece that comes).
constexpr size_t kMostAwaitedBytes = 64 * 1024;

Multiplexer MultiplexerHere(bool answered_as_tmux) {
  return find_multiplexer(std::getenv("TMUX"), std::getenv("STY"), answered_as_tmux, &ask_tmux);
}

void Ask(const std::string& questions) {
  (void)!::write(STDOUT_FILENO, questions.data(), questions.size());
}

}  // namespace

StartAnswers::StartAnswers(Graphics asked, bool forced, double now_ms)
    : asked_(asked), forced_(forced) {
  if (forced && asked == Graphics::kSymbols) {
    multiplexer_ = MultiplexerHere(false);
    Settle();
    return;
  }
  Ask(kStartupQuestions);
  due_ms_ = now_ms + kAnswerTimeoutMs;
}

int StartAnswers::wait_ms(double now_ms) const {
  if (settled_) return 0;
  return std::max(0, static_cast<int>(std::ceil(due_ms_ - now_ms)));
}

bool StartAnswers::take(const std::string& bytes, double now_ms) {
  if (settled_) return true;
  bytes_ += bytes;
  if (bytes_.size() > kMostAwaitedBytes || parse_replies(bytes_).attributes) EndRound(now_ms);
  return settled_;
}

bool StartAnswers::take_time(double now_ms) {
  if (!settled_ && now_ms >= due_ms_) EndRound(now_ms);
  return settled_;
}

// DA1 answered, or the wait is over: the first round tells the multiplexer,
// past which the terminal outside may be asked in a second round.
void StartAnswers::EndRound(double now_ms) {
  const TerminalReplies replies = parse_replies(bytes_);
  bytes_.clear();
  if (outer_round_) {
    replies_.other += replies.other;
    take_outer_answers(replies, &multiplexer_);
    Settle();
    return;
  }
  replies_ = replies;
  multiplexer_ = MultiplexerHere(replies_.tmux);
  if (outer_terminal_to_ask(multiplexer_)) {
    outer_round_ = true;
    Ask(outer_terminal_questions());
    due_ms_ = now_ms + kAnswerTimeoutMs;
    return;
  }
  Settle();
}

void StartAnswers::Settle() {
  graphics_ = graphics_for_run(asked_, forced_, replies_, &multiplexer_, &why_symbols_);
  sharing_ = graphics_ == Graphics::kSixel ? register_sharing(replies_, multiplexer_)
                                           : RegisterSharing::kPrivate;
  settled_ = true;
}

}  // namespace dos::terminal
