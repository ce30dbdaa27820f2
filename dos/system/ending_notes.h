// Lines the program leaves for the run's very end, after the farewell or the
// red bar: where the application was saved when that is not the current
// folder, that an unfinished application is kept. The host writes them on
// standard output (beside the window, under the terminal's last screen) and
// in the screen reader's transcript once the front end has finished.
#pragma once
#include <string>
#include <vector>

namespace dos {

// Adds a line for the end of the run.
void add_ending_note(const std::string& line);
// The lines added since the last call, in order; forgets them.
std::vector<std::string> take_ending_notes();

}  // namespace dos
