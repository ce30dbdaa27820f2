// Data-file look-up: the current directory, then the data directory. Only
// regular files are data files, and none is opened in a way that could block.
#include "dos/system/data_files.h"

#include <cerrno>
#include <map>

#include "dos/platform/platform.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"

// Where an install keeps the data, relative to the program's folder.
#ifndef ZENTAR_INSTALLED_DATA_DIR
#define ZENTAR_INSTALLED_DATA_DIR "../share/zentar"
#endif

namespace dos {
namespace {

// The data directory given with --data-dir; "" for the default look-up.
std::string g_data_dir;
// Each data file's last read: where from, how much.
std::map<std::string, DataFileRead> g_reads;

// Reads path, and records it as shown (a bare name as "./NAME").
bool Read(const std::string& name, const std::string& path, const std::string& shown,
          size_t max_bytes, std::string* bytes, std::string* reason) {
  if (!platform::read_file_prefix(path, max_bytes, bytes, reason)) return false;
  g_reads[name] = DataFileRead{shown, bytes->size()};
  return true;
}

bool IsDirectory(const std::string& path) {
  return platform::file_kind(path) == platform::FileKind::kDirectory;
}

}  // namespace

void set_data_dir(const std::string& dir) { g_data_dir = dir; }

// The build puts the data in build/data beside build/zentar; an install puts
// it in share/zentar beside bin/zentar (the Windows zip, beside zentar.exe:
// its build sets the place relative to the program's folder).
std::string data_dir() {
  if (!g_data_dir.empty()) return g_data_dir;
  std::string exe_dir = platform::executable_dir();
  std::string built = exe_dir + "/data";
  if (IsDirectory(built)) return built;
  const std::string installed = ZENTAR_INSTALLED_DATA_DIR;
  return installed == "." ? exe_dir : exe_dir + "/" + installed;
}

bool read_data_file(const char* name, size_t max_bytes, std::string* bytes) {
  bytes->clear();
  if (name == nullptr || *name == '\0') {
    errno = ENOENT;
    return false;
  }
  std::string reason;
  g_reads.erase(name);
  const bool bare = std::string(name).find_first_of("/\\:") == std::string::npos;
  if (Read(name, name, bare ? "./" + std::string(name) : name, max_bytes, bytes, &reason))
    return true;
  if (name[0] == '/') {
    const int error = errno;
    report(shown_name("cannot open " + std::string(name) + ": " + reason));
    errno = error;
    return false;
  }
  const int first_error = errno;
  const std::string here_reason = reason;
  const std::string there = data_dir() + "/" + name;
  if (Read(name, there, there, max_bytes, bytes, &reason)) return true;
  // A file here or beside the program wins; where there is none, the copy
  // the program carries (Windows), unless --data-dir named the place to read.
  const int there_error = errno;
  if (g_data_dir.empty() && first_error == ENOENT && there_error == ENOENT &&
      platform::read_built_in_file(name, max_bytes, bytes)) {
    g_reads[name] = DataFileRead{std::string(name) + " (the program's own copy)", bytes->size()};
    return true;
  }
  errno = there_error;
  // The program says on its screen which file it could not open; this line
  // says where it was looked for.
  const int error = errno == ENOENT ? first_error : errno;
  // The data folder is the user's (--data-dir): shown escaped.
  const bool nowhere = first_error == ENOENT && errno == ENOENT;
  report(shown_name("cannot open " + std::string(name) + ": looked in ./" + name + " (" +
                    here_reason + ") and " + there + " (" + reason + ")" +
                    (nowhere ? "; give the folder that holds it with --data-dir DIR" : "")));
  errno = error;
  bytes->clear();
  return false;
}

DataFileRead data_file_read(const std::string& name) {
  const auto it = g_reads.find(name);
  return it == g_reads.end() ? DataFileRead{} : it->second;
}

}  // namespace dos
