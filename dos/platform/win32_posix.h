// The few POSIX names that files outside dos/platform/ still call directly
// (the trace, the GIF recording and the window's screenshots open their
// outputs with open() and remove them with unlink()), on Windows (mingw-w64).
// The Windows build gives this header to those files only
// (cmake/windows/posix_names.cmake), so that they carry no Windows
// conditional; as their calls move behind dos/platform/platform.h, it goes.
//
// Paths are UTF-8: open() and unlink() take them as such and reach the
// system through its wide-character calls; every file is opened in binary.
#pragma once
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __cplusplus
extern "C" {
#endif

// Flags that Windows' files do without: nothing there blocks on open, and a
// handle is inherited only when asked.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

// open() with a UTF-8 path, always binary (bytes are never translated).
int zentar_win32_open(const char* path, int flags, ...);
#define open zentar_win32_open
// unlink() with a UTF-8 path.
int zentar_win32_unlink(const char* path);
#define unlink zentar_win32_unlink

#ifdef __cplusplus
}
#endif

#endif  // _WIN32
