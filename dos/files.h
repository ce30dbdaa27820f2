// Data files. A data file asked for by its bare name is looked for in the
// current directory, then in the data directory: --data-dir if given, else the
// folder that the build or the install put the data in. Files are opened for
// reading only.
#pragma once
#include <string>

namespace dos {

// A POSIX file descriptor open for reading, or -1. Read it with read() and
// close it with close().
int open_data_file(const char* name);
// "" restores the default look-up.
void set_data_dir(const std::string& dir);
// The directory searched after the current one.
std::string data_dir();

}  // namespace dos
