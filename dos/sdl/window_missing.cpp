// Stand-in for the window front end in builds without SDL2: "window" is
// still a front end's name, and choosing it says what the build lacks.
#include "dos/host/front_end_registry.h"
#include "dos/system/report.h"
#include "dos/sdl/window.h"

namespace dos {
namespace {

std::unique_ptr<FrontEnd> MakeForRun(const RunSettings& settings, FrontEndStart start) {
  return make_window_front_end(window_settings(settings), std::move(start));
}

const FrontEndRegistration kRegistration({"window", &MakeForRun});

}  // namespace

std::unique_ptr<FrontEnd> make_window_front_end(const WindowSettings&, FrontEndStart start) {
  report_no_display(start, "this build has no window (built without SDL2)");
  return nullptr;
}

}  // namespace dos
