// Stand-in for the window front end in builds without SDL2.
#include <cstdio>

#include "dos/window.h"

namespace dos {

std::unique_ptr<FrontEnd> make_window_front_end(const Options&) {
  std::fprintf(stderr, "zentar: this build has no window (built without SDL2); run with --headless\n");
  return nullptr;
}

}  // namespace dos
