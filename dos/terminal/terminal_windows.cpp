// The terminal front end on Windows: there is none (its keys and its
// terminal modes are POSIX), and choosing it says so plainly.
#include "dos/host/front_ends.h"
#include "dos/report.h"
#include "dos/terminal/terminal.h"

namespace dos {
namespace {

std::unique_ptr<FrontEnd> MakeForRun(const RunSettings& settings, FrontEndStart start) {
  return make_terminal_front_end(settings.terminal, std::move(start));
}

const FrontEndRegistration kRegistration({"terminal", &MakeForRun});

}  // namespace

std::unique_ptr<FrontEnd> make_terminal_front_end(const TerminalSettings&, FrontEndStart) {
  report("--terminal is not available on Windows; run in the window or with --headless");
  return nullptr;
}

}  // namespace dos
