// The start-up questions' answers, awaited while the first screens go out
// (start_answers.h).
#include "dos/terminal/start_answers.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dos::terminal {
namespace {

void Ask(const std::string& questions) {
  (void)!::write(STDOUT_FILENO, questions.data(), questions.size());
}

}  // namespace

StartAnswers::StartAnswers(Graphics asked, bool forced, double now_ms)
    : asked_(asked), forced_(forced) {
  if (forced && asked == Graphics::kSymbols) {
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
  if (parse_replies(bytes_).attributes) EndRound(now_ms);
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
  multiplexer_ =
      find_multiplexer(std::getenv("TMUX"), std::getenv("STY"), replies_.tmux, &ask_tmux);
  if (outer_terminal_to_ask(multiplexer_)) {
    outer_round_ = true;
    Ask(outer_terminal_questions());
    due_ms_ = now_ms + kAnswerTimeoutMs;
    return;
  }
  Settle();
}

void StartAnswers::Settle() {
  if (forced_ && asked_ == Graphics::kSymbols)
    multiplexer_ = find_multiplexer(std::getenv("TMUX"), std::getenv("STY"), false, &ask_tmux);
  graphics_ = graphics_for_run(asked_, forced_, replies_, &multiplexer_, &why_symbols_);
  sharing_ = graphics_ == Graphics::kSixel ? register_sharing(replies_, multiplexer_)
                                           : RegisterSharing::kPrivate;
  settled_ = true;
}

}  // namespace dos::terminal
