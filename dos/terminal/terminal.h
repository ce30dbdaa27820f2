// The terminal front end, registered as "terminal": the PC's monitor and
// keyboard in the terminal the program runs in (over SSH, say). Built when
// libchafa and libtermkey are there; otherwise a stand-in of that name says
// the build has none.
#pragma once
#include <memory>

#include "dos/front_end.h"
#include "dos/host/settings.h"
#include "dos/front_end_settings/terminal_settings.h"

namespace dos {

// The terminal front end for these settings, or null with one line on
// standard error (the run then ends with status 2). Takes the terminal
// until finish.
std::unique_ptr<FrontEnd> make_terminal_front_end(const TerminalSettings& settings,
                                                  FrontEndStart start);

}  // namespace dos
