// Opening an input file safely: without blocking (a FIFO or a device would
// hang the run before anything is shown), and only when it is a regular file
// (a symbolic link to one is fine).
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// A descriptor open for reading (blocking again once it is known to be a
// regular file), or -1 with *reason set to one short phrase ("No such file or
// directory", "not a regular file"); errno is kept (EISDIR for a directory,
// EINVAL for another kind of file).
int open_regular_file(const std::string& path, std::string* reason = nullptr);

// Reads the whole regular file, refusing one of more than max_bytes; stops at
// the first NUL byte when stop_at_nul (the bytes before it are kept, and
// *stopped_at_nul says so). False with a short reason.
bool read_regular_file(const std::string& path, size_t max_bytes, std::string* text,
                       std::string* reason, bool stop_at_nul = false,
                       bool* stopped_at_nul = nullptr);

}  // namespace dos
