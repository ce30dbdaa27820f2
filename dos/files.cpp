// Data-file look-up: the current directory, then the data directory.
#include "dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Opens a regular file (a directory of that name is not a data file).
int OpenRegular(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

}  // namespace

void set_data_dir(const std::string& dir) { g_data_dir = dir; }

// The build puts the data in build/data beside build/zentar; an install puts
// it in share/zentar beside bin/zentar.
std::string data_dir() {
  if (!g_data_dir.empty()) return g_data_dir;
  std::string exe_dir = ExecutableDir();
  std::string built = exe_dir + "/data";
  if (IsDirectory(built)) return built;
  return exe_dir + "/../share/zentar";
}

int open_data_file(const char* name) {
  if (name == nullptr || *name == '\0') {
    errno = ENOENT;
    return -1;
  }
  int fd = OpenRegular(name);
  if (fd >= 0 || name[0] == '/') return fd;
  int first_error = errno;
  fd = OpenRegular(data_dir() + "/" + name);
  if (fd < 0 && errno == ENOENT) errno = first_error;
  return fd;
}

}  // namespace dos
