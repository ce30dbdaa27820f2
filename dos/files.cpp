// Data-file look-up: the current directory, then the data directory. Only
// regular files are data files, and none is opened in a way that could block.
#include "dos/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/regular_file.h"
#include "dos/report.h"

namespace dos {
namespace {

// The data directory given with --data-dir; "" for the default look-up.
std::string g_data_dir;

std::string ExecutableDir() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string exe(path);
  std::string::size_type slash = exe.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : exe.substr(0, slash));
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void set_data_dir(const std::string& dir) { g_data_dir = dir; }

// The build puts the data in build/data beside build/zentar; an install puts
// it in share/zentar beside bin/zentar; the Windows zip, beside zentar.exe.
std::string data_dir() {
  if (!g_data_dir.empty()) return g_data_dir;
  std::string exe_dir = ExecutableDir();
  std::string built = exe_dir + "/data";
  if (IsDirectory(built)) return built;
  std::string installed = exe_dir + "/../share/zentar";
  return IsDirectory(installed) ? installed : exe_dir;
}

int open_data_file(const char* name) {
  if (name == nullptr || *name == '\0') {
    errno = ENOENT;
    return -1;
  }
  std::string reason;
  int fd = open_regular_file(name, &reason);
  if (fd >= 0) return fd;
  if (name[0] == '/') {
    const int error = errno;
    report("cannot open " + std::string(name) + ": " + reason);
    errno = error;
    return -1;
  }
  const int first_error = errno;
  const std::string here_reason = reason;
  const std::string there = data_dir() + "/" + name;
  fd = open_regular_file(there, &reason);
  if (fd >= 0) return fd;
  // The program says on its screen which file it could not open; this line
  // says where it was looked for.
  const int error = errno == ENOENT ? first_error : errno;
  report("cannot open " + std::string(name) + ": looked in ./" + name + " (" + here_reason +
         ") and " + there + " (" + reason + ")");
  errno = error;
  return -1;
}

}  // namespace dos
