// The trace file.
#include "dos/host/trace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dos/system/output_file.h"
#include "dos/platform/platform.h"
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
// The regular file opened (known false for a device), to remove a failed
// trace only where it is still that file.
platform::FileIdentity g_regular;

// Reads values[0] unconditionally, so an event needs at least one value; at most two are written.
// A "key" event with value 13 at 250 ms becomes "250 key 13".
void WriteLine(uint64_t time_ms, const char* name, int count, const int64_t* values) {
  if (g_file == nullptr) return;
  int n = std::fprintf(g_file, "%" PRIu64 " %s %" PRId64, time_ms, name, values[0]);
  if (n >= 0 && count > 1) n = std::fprintf(g_file, " %" PRId64, values[1]);
  if (n >= 0) n = std::fputc('\n', g_file);
  // The first error is kept until trace_file_close reports it; EIO stands in when errno is 0,
  // since 0 means no error.
  if (n < 0 && g_error == 0) g_error = errno != 0 ? errno : EIO;
}

}  // namespace

bool trace_file_open(const std::string& path, std::string* reason) {
  trace_file_abandon();
  g_created = false;
  // A new file (removed again if the run is abandoned), else what is there
  // as it is, when it is a regular file or a character device (/dev/null,
  // /dev/full). A FIFO would block or fill up, and a disk or a directory is
  // never the place for a trace.
  int fd = platform::open_output(path, platform::OutputOpen::kNew);
  if (fd >= 0)
    g_created = true;
  else if (errno == EEXIST)
    fd = platform::open_output(path, platform::OutputOpen::kAsItIs);
  if (fd < 0) {
    *reason = output_error_text(errno);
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
  g_regular = platform::regular_file_identity(path);
  return true;
}

void trace_file_start() {
  if (g_file == nullptr) return;
  // A regular file starts empty; a device is written as it is (Windows'
  // NUL and CON refuse a truncation with EBADF, Linux's /dev/null with EINVAL).
  struct stat st;
  const int fd = fileno(g_file);
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) g_error = errno;
  set_trace_sink(&WriteLine);
}

bool trace_file_close(std::string* reason) {
  set_trace_sink(nullptr);
  if (g_file == nullptr) return true;
  if (std::fflush(g_file) != 0 && g_error == 0) g_error = errno != 0 ? errno : EIO;
  if (std::fclose(g_file) != 0 && g_error == 0) g_error = errno != 0 ? errno : EIO;
  g_file = nullptr;
  if (g_error != 0) {
    // Whole or absent: a regular file that lost lines (a full disk) is no
    // trace of the run and goes; a device is what it is.
    if (g_regular == platform::regular_file_identity(g_path)) platform::remove_file(g_path.c_str());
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
  if (g_created) platform::remove_file(g_path.c_str());
  g_created = false;
}

}  // namespace dos
