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
#include "dos/host/options.h"
#include "dos/host/settings.h"

namespace dos {

// Makes the front end for these settings, or returns null after saying why:
// report_no_display() or report_no_terminal() when the place it runs in is
// missing (the host then decides what to do), else one line on standard
// error (dos/system/report.h; the run then ends with status 2).
using MakeFrontEnd = std::unique_ptr<FrontEnd> (*)(const RunSettings& settings,
                                                   FrontEndStart start);
// Adds a front end's own option rows (and the settings they fill) to the
// table, so that a new front end needs no row in the host's files. Its
// settings live in settings->front_end_settings, under the front end's name.
using AddFrontEndOptions = void (*)(OptionTable* table, RunSettings* settings);

struct FrontEndFactory {
  const char* name;  // as RunSettings::front_end names it: "window", "headless"
  MakeFrontEnd make;
  AddFrontEndOptions add_options = nullptr;  // its rows; null: none of its own
};

void register_front_end(const FrontEndFactory& factory);
// Null when none of that name is registered.
const FrontEndFactory* find_front_end(const std::string& name);
std::vector<std::string> front_end_names();
// Adds every registered front end's own rows, in the order registered,
// then those registered apart (register_front_end_options) in the order of
// the rows that choose their front ends (--window before --terminal), so
// that --help reads the same whatever order the registrations ran in.
void add_front_end_options(OptionTable* table, RunSettings* settings);
// The apply of the row --NAME that chooses front end NAME; the choice is
// the user's, so no other is tried in its place.
ApplyOption choose_front_end_option(RunSettings* settings, const char* name);

// Why a front end did not start.
enum class StartFailure {
  kNone,        // it started
  kNoDisplay,   // no display opens for it (a window without X or Wayland)
  kNoTerminal,  // standard input or output is no terminal
  kOther,       // anything else, already said on standard error
};

// A front end made, or why not.
struct FrontEndMade {
  std::unique_ptr<FrontEnd> front;
  StartFailure failure = StartFailure::kNone;
  std::string reason;  // kNoDisplay, kNoTerminal: one line, e.g. "no display for the window (...)"
  // The reason in the user's words only (no library's own), for a run that
  // asked for nothing and goes on elsewhere; "" when it is the reason.
  std::string plain_reason;
};

// Makes the factory's front end and says why it did not start. The reasons
// of kNoDisplay and kNoTerminal are not reported: that is the caller's.
FrontEndMade start_front_end(const FrontEndFactory& factory, const RunSettings& settings,
                             FrontEndStart start);

// For a front end that cannot start where it is run, instead of report():
// the reason goes back to the host through start (start_front_end()), as
// "no display for the window (no X server)". Made without the host (a test
// calling the front end's own make), the line is reported with what to run
// instead.
// plain_reason: the same without the words of a library (SDL's driver list),
// said where the user asked for nothing and the run goes on in the terminal.
void report_no_display(const FrontEndStart& start, const std::string& reason,
                       const std::string& plain_reason = "");
void report_no_terminal(const FrontEndStart& start, const std::string& reason);

// What to run instead of a front end without a display, for its line:
// "; run in a terminal with --terminal, or with --headless".
std::string no_display_advice();

// Registers at static initialisation: one at file scope in the front end's library.
struct FrontEndRegistration {
  explicit FrontEndRegistration(const FrontEndFactory& factory) { register_front_end(factory); }
};

// The rows of a front end built as a module, which is opened only after the
// command line is read: registered at static initialisation from a source
// of its folder that the program links (not the module's: zentar_front_end's
// OPTIONS in dos/CMakeLists.txt), while its factory, in the module, leaves
// add_options null. front_end names the front end whose choosing row they
// follow; rows of a name no row chooses come last, in the order registered.
void register_front_end_options(AddFrontEndOptions add_options, const char* front_end = "");
struct FrontEndOptionsRegistration {
  explicit FrontEndOptionsRegistration(AddFrontEndOptions add_options, const char* front_end = "") {
    register_front_end_options(add_options, front_end);
  }
};

}  // namespace dos
