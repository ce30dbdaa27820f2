// Stand-in for the terminal front end in builds without libchafa or
// libtermkey: "terminal" is still a front end's name, and choosing it says
// what the build lacks.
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
  report("this build has no terminal front end (built without libchafa or libtermkey); "
         "run with --headless");
  return nullptr;
}

}  // namespace dos
