// The one ending that every way out of a run shares: the front end's last
// word, the dumps, the trace's "exit STATUS" line; then no front end is
// installed. Used by run() for a normal end and by exit_program.
#pragma once
#include <string>

namespace dos {

// Where the run in progress writes its dumps ("" none).
void set_run_dump_dir(const std::string& dir);
void end_run(int status);

}  // namespace dos
