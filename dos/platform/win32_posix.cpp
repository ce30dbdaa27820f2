// The POSIX names of dos/platform/win32_posix.h, on the C runtime's
// wide-character calls.
#include "dos/platform/win32_posix.h"

#include <cerrno>
#include <cstdarg>
#include <string>

#include "dos/platform/win32_parts.h"

#undef open
#undef unlink

extern "C" {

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
  // Windows' read-only attribute is the only mode bit it keeps.
  const int permission = (mode & 0222) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  return _wopen(wide.c_str(), flags | _O_BINARY, permission);
}

int zentar_win32_unlink(const char* path) {
  const std::wstring wide = dos::win32::Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return -1;
  }
  return _wunlink(wide.c_str());
}

}  // extern "C"
