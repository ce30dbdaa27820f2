// The door's option rows and its part of the run's settings. Linked into the
// programs (never into the door's module), so that the rows are there
// before the module opens.
#include <string>

#include "dos/front_end_settings/door_settings.h"
#include "dos/system/drop_file.h"
#include "dos/system/inbox.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/start_file.h"

namespace dos {
namespace {

// The name the door's part is kept under, and the row that chooses it.
constexpr const char kDoor[] = "door";
constexpr unsigned long kMaxIdleMinutes = 24 * 60;

const FrontEndOptionsRegistration kRows(&add_door_options, kDoor);

// A returning caller's application is the program's file to start with.
const bool kStartFile = (set_start_file_source(&door_application_to_resume), true);

DoorSettings& Part(RunSettings* s) { return s->front_end_settings.part<DoorSettings>(kDoor); }

}  // namespace

DoorSettings door_settings(const RunSettings& settings) {
  return settings.front_end_settings.get<DoorSettings>(kDoor);
}

bool door_run(const RunSettings& settings) { return settings.front_end == kDoor; }

std::string door_application_to_resume(const RunSettings& settings) {
  if (!door_run(settings)) return "";
  const DoorSettings door = door_settings(settings);
  door::DropFile drop;
  std::string error;
  if (!door::read_drop_file(door.drop_file, &drop, &error)) return "";
  return door::application_to_resume(door::caller_folder(door.inbox, drop));
}

void add_door_options(OptionTable* table, RunSettings* s) {
  const std::string section = "Door";
  const ApplyOption choose = choose_front_end_option(s, kDoor);
  table->add({"door", "DROPFILE", "run as a BBS door for the caller in this drop file",
              [s, choose](const std::string& value, std::string* error) {
                if (value.empty()) {
                  *error = "option '--door' needs a drop file";
                  return false;
                }
                Part(s).drop_file = value;
                return choose(value, error);
              },
              section});
  // A drop file is one caller's: never a settings file's.
  table->keep_to_command_line("door");
  table->add({"inbox", "DIR", "the door's inbox: DIR/NUMBER-ALIAS/ACRONYM.APP",
              path_option("inbox", &Part(s).inbox), section});
  table->add({"door-idle", "MINUTES", "end a call after so long without a key (default 10)",
              [s](const std::string& value, std::string* error) {
                unsigned long minutes = 0;
                if (!parse_whole_number(value, 1, kMaxIdleMinutes, &minutes)) {
                  *error = "bad idle limit '" + value + "': give 1 to 1440 minutes";
                  return false;
                }
                Part(s).idle_minutes = static_cast<int>(minutes);
                return true;
              },
              section});
  table->add({"door-log", "FILE", "the door's log (default: zentar-nodeN.log there)",
              path_option("door-log", &Part(s).log_file), section});
  table->add({"door-charset", "NAME", "cp437 (the default) or utf-8, the caller's bytes",
              [s](const std::string& value, std::string* error) {
                if (value != "cp437" && value != "utf-8") {
                  *error = "unknown door charset '" + value + "' (cp437, utf-8)";
                  return false;
                }
                Part(s).utf8 = value == "utf-8";
                return true;
              },
              section});
  // For tests only: a limit's minute in seconds.
  table->add({"door-minute", "SECONDS", "a minute of the door's limits lasts SECONDS (for tests)",
              [s](const std::string& value, std::string* error) {
                double seconds = 0;
                if (!parse_real_number(value, 0.05, 60, &seconds)) {
                  *error = "bad door minute '" + value + "'";
                  return false;
                }
                Part(s).minute_seconds = seconds;
                return true;
              },
              "tests", true, true});
}

}  // namespace dos
