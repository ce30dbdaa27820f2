// The file a front end would have the program start with when the command
// line names none: a door's returning caller starts the form with their own
// last application. The front end's option rows register the source; the
// program asks before the machine starts.
#pragma once
#include <string>

#include "dos/host/settings.h"

namespace dos {

using StartFileSource = std::string (*)(const RunSettings& settings);
void set_start_file_source(StartFileSource source);
// The file to start with, "" for none.
std::string start_file(const RunSettings& settings);

}  // namespace dos
