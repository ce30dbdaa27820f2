// The POSIX names of dos/platform/win32_posix.h, on Win32 and the C runtime.
#include "dos/platform/win32_posix.h"

#include <windows.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "dos/platform/win32_parts.h"

#undef open
#undef rename
#undef unlink
#undef fsync
#undef fcntl
#undef faccessat
#undef readlink
#undef sigprocmask

namespace {

// The descriptor given for a folder opened to be flushed: no file at all.
constexpr int kFolderDescriptor = -2;

}  // namespace

extern "C" {

int zentar_win32_fcntl(int, int command, ...) { return command == F_GETFL ? 0 : 0; }

int zentar_win32_open(const char* path, int flags, ...) {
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
  if (flags & O_DIRECTORY) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      errno = dos::win32::PosixError(GetLastError());
      return -1;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      errno = ENOTDIR;
      return -1;
    }
    // A value no call takes but fsync() and close(), which ignore it.
    return _open("NUL", _O_RDONLY | _O_BINARY);
  }
  // Windows' read-only attribute is the only mode bit it keeps.
  const int permission = (mode & 0222) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  return _wopen(wide.c_str(), flags | _O_BINARY, permission);
}

int zentar_win32_rename(const char* from, const char* to) {
  const std::wstring wide_from = dos::win32::Wide(from), wide_to = dos::win32::Wide(to);
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  errno = dos::win32::PosixError(GetLastError());
  return -1;
}

int zentar_win32_unlink(const char* path) { return _wunlink(dos::win32::Wide(path).c_str()); }

int zentar_win32_fsync(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;  // NUL: the folder's stand-in
  if (FlushFileBuffers(handle)) return 0;
  errno = dos::win32::PosixError(GetLastError());
  return -1;
}

int zentar_win32_faccessat(int, const char* path, int mode, int) {
  return _waccess(dos::win32::Wide(path).c_str(), mode);
}

ssize_t zentar_win32_readlink(const char* path, char* buffer, size_t size) {
  if (std::strcmp(path, "/proc/self/exe") != 0) {
    errno = EINVAL;
    return -1;
  }
  wchar_t wide[32768];
  const DWORD n = GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  if (n == 0 || n >= sizeof wide / sizeof wide[0]) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::string utf8 = dos::win32::Utf8(std::wstring(wide, n));
  for (char& c : utf8)
    if (c == '\\') c = '/';
  const size_t copied = utf8.size() < size ? utf8.size() : size;
  std::memcpy(buffer, utf8.data(), copied);
  return static_cast<ssize_t>(copied);
}

int zentar_win32_sigprocmask(int how, const sigset_t*, sigset_t*) {
  dos::hold_termination(how == SIG_BLOCK);
  return 0;
}

}  // extern "C"
