// The installed front end, and the quiet one used when none is: headless,
// unpaced, with no keys, so library code runs in unit tests without setup.
#include "dos/front_end.h"

#include "dos/headless/headless.h"

namespace dos {
namespace {

// The front end of the run; null when none is installed.
FrontEnd* g_front_end = nullptr;

FrontEnd& Quiet() {
  // Never destroyed: it may be called while the process exits.
  static FrontEnd* quiet = make_headless_front_end({}, 0).release();
  return *quiet;
}

}  // namespace

void set_front_end(FrontEnd* front_end) { g_front_end = front_end; }

FrontEnd& front_end() { return g_front_end != nullptr ? *g_front_end : Quiet(); }

}  // namespace dos
