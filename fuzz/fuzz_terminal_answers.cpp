// Fuzz target: what the terminal side answers the program's questions. The
// first byte chooses the answer: even, tmux's about the pane the program
// runs in (read when images are to go past tmux); odd, the terminal's to the
// start-up questions (kitty's query, the cell size, the sixel registers and
// whether images share them, DA2, DA1), then the terminal's size in cells
// from the next four bytes.
//
// tmux's: any bytes read into a tmux multiplexer whose pane offsets are not
// negative, that lets images pass only when its first field says so, and
// that says why whenever it does not. The start-up answers: no crash, every
// reading in its range, the keys typed meanwhile no more than what came, an
// answer read from the first bytes still read once more came (the front end
// stops reading at DA1's), and a cell size from them that fits the screen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/terminal/terminal_parts.h"

namespace {

using namespace dos::terminal;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_terminal_answers: %s\n", what);
  std::abort();
}

void TmuxAnswer(const std::string& answer) {
  const Multiplexer m = parse_tmux_answer(answer);
  const std::string first = answer.substr(0, answer.find_first_of("|\n"));
  const bool allowed = first == "1" || first == "on" || first == "all";
  if (m.kind != Multiplexer::kTmux || m.pane_left < 0 || m.pane_top < 0 ||
      (m.passthrough && !allowed) || (!m.passthrough && m.why.empty()))
    Fail("a wrong reading of tmux's answer");
  // The wrapping of what comes past is well formed: every ESC inside doubled.
  std::string wrapped;
  append_tmux_passthrough(answer, &wrapped);
  size_t escapes = 0;
  for (char c : answer) escapes += c == '\x1b' ? 1 : 0;
  if (wrapped.size() != answer.size() + escapes + 9) Fail("a wrong wrapping");
}

void StartupAnswers(const std::string& bytes) {
  int columns = 80, rows = 25;
  std::string answers = bytes;
  if (answers.size() >= 4) {
    columns = static_cast<uint8_t>(answers[0]) << 8 | static_cast<uint8_t>(answers[1]);
    rows = static_cast<uint8_t>(answers[2]) << 8 | static_cast<uint8_t>(answers[3]);
    answers.erase(0, 4);
  }
  const TerminalReplies r = parse_replies(answers);
  if (r.cell_w < 0 || r.cell_h < 0 || r.colour_registers < 0 || r.private_registers_mode < 0 ||
      r.private_registers_mode > 4)
    Fail("a reading out of range");
  if (r.other.size() > answers.size()) Fail("more keys than bytes");
  for (size_t cut = 0; cut < answers.size(); cut += 1 + answers.size() / 7) {
    const TerminalReplies first = parse_replies(answers.substr(0, cut));
    if ((first.attributes && !r.attributes) || (first.sixel && !r.sixel) ||
        (first.kitty && !r.kitty) || (first.tmux && !r.tmux))
      Fail("an answer read from the first bytes was lost when more came");
  }
  int cell_w = r.cell_w, cell_h = r.cell_h;
  bound_cell_size(columns, rows, &cell_w, &cell_h);
  if (cell_w < 1 || cell_w > 64 || cell_h < 1 || cell_h > 128) Fail("a cell no screen has");
  // A terminal no wider than the largest image is drawn within it.
  if (columns <= 8192 && rows <= 8192 &&
      (static_cast<long>(columns) * cell_w > 8192 || static_cast<long>(rows) * cell_h > 8192))
    Fail("a picture beyond 8192 pixels a side");
  // Whatever was answered, the run's graphics and registers are chosen.
  Multiplexer none;
  std::string why;
  const Graphics graphics = graphics_for_run(Graphics::kSymbols, false, r, &none, &why);
  const RegisterSharing sharing = register_sharing(r, none);
  if (graphics_undo(graphics, none, sharing) == nullptr) Fail("nothing to undo");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    TmuxAnswer(rest);
  else
    StartupAnswers(rest);
  return 0;
}
