// Input files opened without blocking, regular files only.
#include "dos/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {

// Opens first and judges afterwards: fstat looks at the descriptor, not the path, so the file
// tested is the very one handed out. On success the caller owns the descriptor and must close it;
// the failures after the open close it here.
int open_regular_file(const std::string& path, std::string* reason) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (reason != nullptr) *reason = std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // close may overwrite errno, so fstat's value is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    if (reason != nullptr) *reason = std::strerror(error);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    const bool directory = S_ISDIR(st.st_mode);
    ::close(fd);
    errno = directory ? EISDIR : EINVAL;
    if (reason != nullptr) *reason = directory ? std::strerror(EISDIR) : "not a regular file";
    return -1;
  }
  // A regular file never blocks; reads then behave as they always do.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Gathers the bytes in a local string, so *text is untouched on failure. Here text and reason must
// not be null.
bool read_regular_file(const std::string& path, size_t max_bytes, std::string* text,
                       std::string* reason, bool stop_at_nul, bool* stopped_at_nul) {
  if (stopped_at_nul != nullptr) *stopped_at_nul = false;
  const int fd = open_regular_file(path, reason);
  if (fd < 0) return false;
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // With "ab", a NUL and "cd" in the chunk, two bytes are appended and reading ends.
    const char* nul = stop_at_nul ? static_cast<const char*>(std::memchr(chunk, 0, n)) : nullptr;
    bytes.append(chunk, nul != nullptr ? static_cast<size_t>(nul - chunk) : static_cast<size_t>(n));
    // Exactly max_bytes still passes; bytes from the NUL on are not counted.
    if (bytes.size() > max_bytes) {
      *reason = "larger than " + std::to_string(max_bytes) + " bytes";
      ::close(fd);
      return false;
    }
    if (nul != nullptr) {
      if (stopped_at_nul != nullptr) *stopped_at_nul = true;
      break;
    }
  }
  ::close(fd);
  *text = std::move(bytes);
  return true;
}

}  // namespace dos
