// Output files made safely. An output named on the command line is looked at
// before anything is opened: only a regular file (or a link to one) or a
// name not there yet may be written, so a device, a FIFO or a socket is
// never opened, truncated or removed, and nothing blocks. A file that the
// run builds over its whole length (the --gif recording) is written to a
// temporary file beside its name and renamed over it at the end, so an
// existing file is only ever replaced by a complete new one; until then a
// registered clean-up removes the temporary file if a signal ends the
// process. Only files that the run made are ever removed.
//
// The calls to the system underneath (opening, renaming, removing, flushing,
// holding off the endings) are dos/platform/platform.h's.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace dos {

// Whether path may be written as an output: false with a short reason ("not
// a regular file", "Is a directory", ...) for anything that is there and is
// not a regular file. Nothing is opened.
bool check_output_path(const std::string& path, std::string* reason);

// Opens path for writing from its start, created or emptied, without
// blocking and only when it is a regular file (or new): null with errno set
// otherwise (EISDIR for a directory, EINVAL for another kind of file).
std::FILE* open_output_stream(const std::string& path);
// The reason to say for an errno of the above: "not a regular file" for
// EINVAL, else the system's text.
std::string output_error_text(int error);

// Marks a file that this run made and has not finished (a window capture in
// progress): if a signal ends the process before it is forgotten, the file
// is removed. False when it cannot be marked (a very long path, or too many
// at once).
bool note_unfinished_file(const std::string& path);
void forget_unfinished_file(const std::string& path);

// Writes the file PATH whole or not at all: write() fills a stream on a
// temporary file beside it, which is renamed over PATH once all of it is
// written (flushed to disk first when to_disk), and removed otherwise, so
// that a full disk leaves no truncated file. PATH is checked as
// check_output_path() does. False with errno (EISDIR for a folder, EINVAL
// for another kind of file, the failed write's own).
bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      bool to_disk = true);

// A file written whole beside its name and renamed over it at the end.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Abandons a file that was not committed.
  ~ReplacingFile();

  // Checks path (check_output_path) and makes the temporary file beside it.
  // False with a short reason; nothing is made then.
  bool open(const std::string& path, std::string* reason);
  // The temporary file, open for writing; -1 when none is open.
  int descriptor() const { return fd_; }
  // Flushes the temporary file to disk (unless to_disk is false: a file
  // that must be whole when seen, not survive a power cut), gives it the
  // mode of the file it replaces (or the user's usual mode for a new file)
  // and renames it over the name. False with a reason and errno; the
  // temporary file is removed then.
  bool commit(std::string* reason, bool to_disk = true);
  // Removes the temporary file; the name is left as it was.
  void abandon();

 private:
  std::string path_, temp_;
  int fd_ = -1;
  unsigned mode_ = 0;  // the mode the committed file gets: the replaced file's, or a new one's
};

}  // namespace dos
