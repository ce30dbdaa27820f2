// The trace file (--trace FILE): the machine's events, one line each, in the
// order the machine announces them.
#pragma once
#include <string>

namespace dos {

// Opens the file for writing without changing it yet, so that a refused
// command line leaves an old trace as it was, and without blocking: a
// regular file or a character device (/dev/null) only, never a FIFO. False
// with a reason.
bool trace_file_open(const std::string& path, std::string* reason);
// Empties the opened file and starts tracing into it.
void trace_file_start();
// Stops tracing and closes the file; false with a reason when a line could
// not be written. Nothing to do when none is open.
bool trace_file_close(std::string* reason);
// Closes an opened file without tracing (the run was refused); a file that
// the open created is removed again.
void trace_file_abandon();

}  // namespace dos
