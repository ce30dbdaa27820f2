// The terminal's answers to the start-up questions, awaited while the first
// screens go out. A text screen needs nothing the answers tell, so the run
// does not wait for them before its first line (over SSH they take a round
// trip, and a terminal that never answers would hold the start for the
// whole wait); what the terminal reads until then is kept apart, and the
// graphics of the run are settled when DA1's answer comes or the wait is
// over, before the first picture is shown.
#pragma once
#include <string>

#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {

// How long the terminal may take to answer each round of questions.
inline constexpr int kAnswerTimeoutMs = 1500;

class StartAnswers {
 public:
  // Asks the terminal (on standard output) unless symbols were asked for,
  // which no answer changes: then it is settled at once.
  StartAnswers(Graphics asked, bool forced, double now_ms);

  bool settled() const { return settled_; }
  // Milliseconds until the present round's wait is over (0: it is).
  int wait_ms(double now_ms) const;
  // Bytes the terminal sent while awaited: true when they settle it.
  bool take(const std::string& bytes, double now_ms);
  // Settles it with what came, where the round's wait is over: true then.
  bool take_time(double now_ms);

  // Once settled: the run's graphics and what decided them.
  Graphics graphics() const { return graphics_; }
  const Multiplexer& multiplexer() const { return multiplexer_; }
  RegisterSharing sharing() const { return sharing_; }
  const TerminalReplies& replies() const { return replies_; }
  // The line that says why the pictures are symbols, or "".
  const std::string& why_symbols() const { return why_symbols_; }

 private:
  void EndRound(double now_ms);
  void Settle();

  Graphics asked_;
  bool forced_;
  bool settled_ = false;
  bool outer_round_ = false;  // the terminal outside tmux is being asked
  double due_ms_ = 0;
  std::string bytes_;
  Graphics graphics_ = Graphics::kSymbols;
  Multiplexer multiplexer_;
  RegisterSharing sharing_ = RegisterSharing::kPrivate;
  TerminalReplies replies_;
  std::string why_symbols_;
};

}  // namespace dos::terminal
