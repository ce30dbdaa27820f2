// The door's settings and option rows (--door, --inbox, --door-idle,
// --door-log, --door-charset). Linked into every program, free of the
// door's libraries, so that the rows are known before the door's module
// opens, and so that the program can find a returning caller's application
// before the machine starts.
#pragma once
#include <string>

#include "dos/host/options.h"
#include "dos/host/settings.h"

namespace dos {

inline constexpr int kDefaultDoorIdleMinutes = 10;

struct DoorSettings {
  std::string drop_file;  // --door: the drop file the board wrote
  std::string inbox;      // --inbox: where callers' folders go ("": the current folder)
  int idle_minutes = kDefaultDoorIdleMinutes;  // --door-idle
  std::string log_file;  // --door-log ("": zentar-nodeN.log beside the drop file)
  bool utf8 = false;     // --door-charset utf-8 (default cp437)
  // How many seconds a minute of the time and idle limits lasts: 60, or
  // fewer in tests (--door-minute, hidden), so that a limit ends in seconds.
  double minute_seconds = 60;
};

// The door's part of the run's settings, as its rows left it.
DoorSettings door_settings(const RunSettings& settings);
// Whether the run is a door's (--door given).
bool door_run(const RunSettings& settings);
// For a door's run: the caller's newest application in their inbox folder,
// which the form starts with; "" when there is none (or no door's run, or
// a drop file that does not read: the door reports that itself).
std::string door_application_to_resume(const RunSettings& settings);

// The door's rows, registered with the host by its source.
void add_door_options(OptionTable* table, RunSettings* settings);

}  // namespace dos
