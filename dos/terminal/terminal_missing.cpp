// Stand-in for the terminal front end in builds without libchafa or
// libtermkey: "terminal" is still a front end's name, and choosing it says
// what the build lacks.
#include "dos/host/front_end_registry.h"
#include "dos/system/report.h"
#include "dos/terminal/terminal.h"

// What the build lacks; the Windows build, which has no terminal front end
// at all, says so in its own words.
#ifndef ZENTAR_NO_TERMINAL_REASON
#define ZENTAR_NO_TERMINAL_REASON                                                          \
  "this build has no terminal front end (built without libchafa or libtermkey); run with " \
  "--headless"
#endif

namespace dos {
namespace {

std::unique_ptr<FrontEnd> MakeForRun(const RunSettings& settings, FrontEndStart start) {
  return make_terminal_front_end(terminal_settings(settings), std::move(start));
}

const FrontEndRegistration kRegistration({"terminal", &MakeForRun});

}  // namespace

std::unique_ptr<FrontEnd> make_terminal_front_end(const TerminalSettings&, FrontEndStart) {
  report(ZENTAR_NO_TERMINAL_REASON);
  return nullptr;
}

}  // namespace dos
