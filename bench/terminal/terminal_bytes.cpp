// Bytes the terminal front end writes, as an SSH link would carry them: the
// program in a pseudo-terminal of 120 x 40 cells of 10 x 20 pixels, typed at
// as a user types, in symbols, sixel and kitty mode. The parts are told apart
// by what the screen does: the start-up report ends when graphics begin
// (the screen is cleared), the intro when the screen stays still at the
// credits, the form when the farewell's text screen is cleared.
//
// Then the same over a 2 Mbit/s link (the pseudo-terminal read no faster):
// how long after the form's last key the link still carries its screen,
// the lag a user feels.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/form_keys.h"
#include "tests/support/pseudo_terminal.h"

namespace {

constexpr int kColumns = 120, kRows = 40, kCellW = 10, kCellH = 20;
// The intro is over when nothing has been written for this long.
constexpr double kStillSeconds = 1.5;

// 2 Mbit/s.
constexpr long kSlowLinkBytesPerSecond = 250000;

// The program in a pseudo-terminal of cells of kCellW x kCellH pixels, as
// xterm-256color with true colour, read at bytes_per_second (0: as fast as
// it comes). It asks the terminal what it is: answered as xterm as a VT340
// does (its sixel images have colour registers of their own until told
// otherwise).
TerminalStart ProgramStart(const std::string& graphics, long bytes_per_second) {
  TerminalStart start;
  start.argv = {ZENTAR_BINARY, "--terminal", "--terminal-graphics",
                graphics,      "--data-dir", ZENTAR_DATA_DIR};
  start.columns = kColumns;
  start.rows = kRows;
  start.cell_width = kCellW;
  start.cell_height = kCellH;
  start.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
  start.bytes_per_second = bytes_per_second;
  start.question = "\x1b[c";
  start.answer = "\x1b[?1;0;256S\x1b[?1070;1$y\x1b[?63;1;2;4;6;9;15;22c";
  return start;
}

struct Figures {
  size_t startup = 0, intro = 0, form = 0;
  double lag_seconds = 0;  // from the form's last key to its screen's last byte
  bool ok = false;
};

Figures Measure(const std::string& graphics, long bytes_per_second) {
  Figures f;
  PseudoTerminal pty(ProgramStart(graphics, bytes_per_second));
  if (!pty.ok() || !pty.WaitForOutput("Hit any key...", 20)) return f;
  const size_t report_end = pty.output().size();
  pty.Type("x");
  // Graphics begin with a cleared screen.
  if (!pty.WaitForOutput("\x1b[2J", 20, report_end)) return f;
  const size_t intro_start = pty.output().find("\x1b[2J", report_end);
  pty.ReadUntilStill(kStillSeconds, 60);
  const size_t intro_end = pty.output().size();
  pty.Type(" " + TerminalBytes(GoldenFormKeys()));
  const auto typed = std::chrono::steady_clock::now();
  pty.ReadUntilStill(kStillSeconds, 300);
  f.lag_seconds = std::chrono::duration<double>(pty.last_byte() - typed).count();
  pty.Type("y");
  const int status = pty.Wait(120);
  const size_t farewell = pty.output().rfind("\x1b[2J");
  if (status != 0 || farewell == std::string::npos || farewell < intro_end) return f;
  f.startup = intro_start;
  f.intro = intro_end - intro_start;
  f.form = farewell - intro_end;
  f.ok = true;
  return f;
}

}  // namespace

// Arguments: the modes to measure (all three when none is named).
int main(int argc, char** argv) {
  std::printf("Bytes written to a terminal of %d x %d cells (%d x %d pixels each)\n", kColumns,
              kRows, kCellW, kCellH);
  std::printf("%-8s %12s %12s %12s\n", "mode", "start-up", "intro", "form");
  int failures = 0;
  std::vector<std::string> kModes = {"symbols", "sixel", "kitty"};
  if (argc > 1) kModes.assign(argv + 1, argv + argc);
  for (const std::string& mode : kModes) {
    const char* graphics = mode.c_str();
    const Figures f = Measure(graphics, 0);
    if (!f.ok) {
      std::printf("%-8s did not run through\n", graphics);
      ++failures;
      continue;
    }
    std::printf("%-8s %12zu %12zu %12zu\n", graphics, f.startup, f.intro, f.form);
  }
  std::printf(
      "\nSeconds from the form's last key typed to its screen's last byte (the keys\n"
      "typed at once), read as fast as it comes and over a %ld Mbit/s link\n",
      kSlowLinkBytesPerSecond * 8 / 1000000);
  std::printf("%-8s %12s %12s\n", "mode", "fast", "2 Mbit/s");
  for (const std::string& mode : kModes) {
    const char* graphics = mode.c_str();
    const Figures fast = Measure(graphics, 0), slow = Measure(graphics, kSlowLinkBytesPerSecond);
    if (!fast.ok || !slow.ok) {
      std::printf("%-8s did not run through\n", graphics);
      ++failures;
      continue;
    }
    std::printf("%-8s %12.2f %12.2f\n", graphics, fast.lag_seconds, slow.lag_seconds);
  }
  return failures == 0 ? 0 : 1;
}
