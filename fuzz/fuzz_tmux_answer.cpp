// Fuzz target: tmux's answer about the pane the program runs in, read when
// images are to go past tmux. Any bytes read into a tmux multiplexer whose
// pane offsets are not negative, that lets images pass only when its first
// field says so, and that says why whenever it does not.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/terminal/terminal_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string answer(reinterpret_cast<const char*>(data), size);
  const dos::terminal::Multiplexer m = dos::terminal::parse_tmux_answer(answer);
  const std::string first = answer.substr(0, answer.find_first_of("|\n"));
  const bool allowed = first == "1" || first == "on" || first == "all";
  if (m.kind != dos::terminal::Multiplexer::kTmux || m.pane_left < 0 || m.pane_top < 0 ||
      (m.passthrough && !allowed) || (!m.passthrough && m.why.empty())) {
    std::fprintf(stderr, "fuzz_tmux_answer: a wrong reading\n");
    std::abort();
  }
  // The wrapping of what comes past is well formed: every ESC inside doubled.
  std::string wrapped;
  dos::terminal::append_tmux_passthrough(answer, &wrapped);
  size_t escapes = 0;
  for (char c : answer) escapes += c == '\x1b' ? 1 : 0;
  if (wrapped.size() != answer.size() + escapes + 9) std::abort();
  return 0;
}
