// The registry of front ends: the host makes the one the settings name
// (--headless, --window, ...). A front end is one folder and one CMake
// target (zentar_front_end() in dos/CMakeLists.txt) whose library registers
// itself with a FrontEndRegistration at file scope; the same registration
// works from a module that is opened later with dlopen.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dos/front_end.h"
#include "dos/host/settings.h"

namespace dos {

// Makes the front end for these settings, or returns null after writing
// one line on standard error (dos/report.h) saying why (the run then ends
// with status 2).
using MakeFrontEnd = std::unique_ptr<FrontEnd> (*)(const RunSettings& settings,
                                                   FrontEndStart start);

struct FrontEndFactory {
  const char* name;     // as RunSettings::front_end names it: "window", "headless"
  MakeFrontEnd make;
};

void register_front_end(const FrontEndFactory& factory);
// Null when none of that name is registered.
const FrontEndFactory* find_front_end(const std::string& name);
std::vector<std::string> front_end_names();

// A front end that cannot open its display says so through this instead of
// report(), with reason like "no display for the window (no X server)". The
// host may then run in the terminal instead and says so; otherwise the line
// is reported with what to run instead.
void report_no_display(const std::string& reason);
// For the host: whether a display that fails is left to the host (true) and
// whether the terminal front end is there to be named; and the reason of the
// last one that failed since ("" none).
void set_no_display_fallback(bool host_falls_back, bool terminal_there);
const std::string& no_display_reason();

// Registers at static initialisation: one at file scope in the front end's library.
struct FrontEndRegistration {
  explicit FrontEndRegistration(const FrontEndFactory& factory) { register_front_end(factory); }
};

}  // namespace dos
