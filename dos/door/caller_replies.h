// The caller's terminal's answers to the door's questions, taken out of the
// input before the keys are read: the cursor report (CSI row ; column R),
// which ends every question, and SyncTERM's feature list (CSI < ... c),
// where 4 says the terminal shows sixel graphics. A sequence split over two
// reads is kept back until its rest comes or a moment passes.
#pragma once
#include <string>

namespace dos::door {

struct CallerReplies {
  bool cursor_reported = false;
  int cursor_row = 0, cursor_column = 0;  // from 1, the last report
  bool features = false;                  // CSI < ... c answered
  bool sixel = false;                     // its list has 4
};

class ReplyFilter {
 public:
  // The bytes that are no answer, in order; the answers into *replies.
  std::string take(const std::string& bytes, CallerReplies* replies);
  // Whether the start of a sequence is kept back.
  bool holding() const { return !held_.empty(); }
  // The wait is over: what was kept back is no answer.
  std::string flush();

 private:
  std::string held_;
};

}  // namespace dos::door
