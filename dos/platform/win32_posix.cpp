// The POSIX names of dos/platform/win32_posix.h, on Win32 and the C
// runtime's wide-character calls; and the link-time stand-ins (--wrap) of
// the C runtime's open(), rename() and unlink(), which take UTF-8 names.
#include "dos/platform/win32_posix.h"

#include <windows.h>

#include <cerrno>
#include <cstdarg>
#include <string>

#include "dos/platform/win32_parts.h"

extern "C" {

int fcntl(int, int, ...) { return 0; }

int fsync(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  if (FlushFileBuffers(handle)) return 0;
  errno = GetFileType(handle) == FILE_TYPE_DISK ? dos::win32::PosixError(GetLastError()) : EINVAL;
  return -1;
}

int fchmod(int, mode_t) { return 0; }

int fchown(int, int, int) { return 0; }

int lstat(const char* path, struct stat* status) { return stat(path, status); }

int sigemptyset(sigset_t* set) {
  *set = 0;
  return 0;
}

int sigaddset(sigset_t* set, int sig) {
  *set |= static_cast<sigset_t>(1) << sig;
  return 0;
}

int sigprocmask(int how, const sigset_t*, sigset_t*) {
  dos::hold_termination(how == SIG_BLOCK);
  return 0;
}

// open() with a UTF-8 path, always binary (bytes are never translated).
int __wrap_open(const char* path, int flags, ...) {
  int mode = 0;
  if (flags & _O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, int);
    va_end(args);
  }
  const std::wstring wide = dos::win32::Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return -1;
  }
  // Windows' read-only attribute is the only mode bit it keeps.
  const int permission = (mode & 0222) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  return _wopen(wide.c_str(), flags | _O_BINARY, permission);
}

// rename() that replaces an existing file, as POSIX's does, written through.
int __wrap_rename(const char* from, const char* to) {
  const std::wstring wide_from = dos::win32::Wide(from), wide_to = dos::win32::Wide(to);
  if (!wide_from.empty() && !wide_to.empty() &&
      MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  errno = wide_from.empty() || wide_to.empty() ? ENOENT : dos::win32::PosixError(GetLastError());
  return -1;
}

int __wrap_unlink(const char* path) {
  const std::wstring wide = dos::win32::Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return -1;
  }
  return _wunlink(wide.c_str());
}

}  // extern "C"
