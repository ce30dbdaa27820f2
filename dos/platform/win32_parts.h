// What the Windows files of the platform share among themselves.
#pragma once
#include <string>

namespace dos {

namespace win32 {

// UTF-8 to UTF-16 and back; an invalid sequence gives "" (and then no file).
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
// The POSIX error for a Win32 error (GetLastError()).
int PosixError(unsigned long win32_error);

}  // namespace win32
}  // namespace dos
