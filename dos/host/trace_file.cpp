// The trace file.
#include "dos/host/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dos/trace.h"

namespace dos {
namespace {

// The open trace file, or null.
std::FILE* g_file = nullptr;
// Its path, and whether the open created it.
std::string g_path;
bool g_created = false;
// The first write error (0 none).
int g_error = 0;

void WriteLine(uint64_t time_ms, const char* name, int count, const int64_t* values) {
  if (g_file == nullptr) return;
  int n = std::fprintf(g_file, "%" PRIu64 " %s %" PRId64, time_ms, name, values[0]);
  if (n >= 0 && count > 1) n = std::fprintf(g_file, " %" PRId64, values[1]);
  if (n >= 0) n = std::fputc('\n', g_file);
  if (n < 0 && g_error == 0) g_error = errno != 0 ? errno : EIO;
}

// What a trace may be written to: a regular file, or a character device
// (/dev/null, /dev/full), written as it is. A FIFO would block or fill up,
// and a disk or a directory is never the place for a trace.
bool TraceableKind(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

}  // namespace

bool trace_file_open(const std::string& path, std::string* reason) {
  trace_file_abandon();
  g_created = false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !TraceableKind(st.st_mode)) {
    *reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return false;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    g_created = true;
  } else if (errno == EEXIST) {
    // Not blocking, and looked at again once open, as it may have changed.
    fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0 && (fstat(fd, &st) != 0 || !TraceableKind(st.st_mode))) {
      ::close(fd);
      *reason = "not a regular file";
      return false;
    }
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  g_file = fdopen(fd, "w");
  if (g_file == nullptr) {
    *reason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  g_path = path;
  g_error = 0;
  return true;
}

void trace_file_start() {
  if (g_file == nullptr) return;
  // A regular file starts empty; a device or FIFO is written as it is.
  if (ftruncate(fileno(g_file), 0) != 0 && errno != EINVAL) g_error = errno;
  set_trace_sink(&WriteLine);
}

bool trace_file_close(std::string* reason) {
  set_trace_sink(nullptr);
  if (g_file == nullptr) return true;
  if (std::fflush(g_file) != 0 && g_error == 0) g_error = errno != 0 ? errno : EIO;
  if (std::fclose(g_file) != 0 && g_error == 0) g_error = errno != 0 ? errno : EIO;
  g_file = nullptr;
  if (g_error != 0) {
    *reason = std::strerror(g_error);
    return false;
  }
  return true;
}

void trace_file_abandon() {
  set_trace_sink(nullptr);
  if (g_file == nullptr) return;
  std::fclose(g_file);
  g_file = nullptr;
  if (g_created) ::unlink(g_path.c_str());
  g_created = false;
}

}  // namespace dos
