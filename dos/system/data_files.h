// Data files. A data file asked for by its bare name is looked for in the
// current directory, then in the data directory: --data-dir if given, else the
// folder that the build or the install put the data in; where neither holds
// it (and no --data-dir was given), the copy the program carries inside
// itself, if it carries one (the Windows programs). Files are opened for
// reading only.
#pragma once
#include <cstddef>
#include <string>

namespace dos {

// Reads the data file NAME's first max_bytes (all of a shorter file) into
// *bytes. False when it is found nowhere, after one line on standard error
// that says where it was looked for (and, for a file that is in neither
// place, that --data-dir names its folder); errno then says why (ENOENT ...).
bool read_data_file(const char* name, size_t max_bytes, std::string* bytes);
// Where the data file NAME was last read from ("./NAME", a folder's
// NAME, or NAME as given when it is a path) and how many bytes were read:
// for a message about the file's contents that names the file that was
// read. An empty path when NAME was not read.
struct DataFileRead {
  std::string path;
  size_t bytes = 0;
};
DataFileRead data_file_read(const std::string& name);

// "" restores the default look-up.
void set_data_dir(const std::string& dir);
// The directory searched after the current one.
std::string data_dir();

}  // namespace dos
