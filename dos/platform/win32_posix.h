// The few POSIX names that the program's files still call directly, on
// Windows (mingw-w64), given to every source file of the Windows build by the
// build itself (-include). The calls that have moved behind dos/platform/
// need none of this; what is left maps onto the C runtime and Win32 here, so
// that no file outside dos/platform/ carries a Windows conditional.
//
// Paths are UTF-8: open() and rename() take them as such and reach the
// system through its wide-character calls.
#pragma once
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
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
// Opening a folder (to flush it) gives a descriptor of nothing; flushing it
// succeeds, as Windows makes a rename durable itself (write-through).
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x40000000
#endif
#define F_GETFL 3
#define F_SETFL 4
int zentar_win32_fcntl(int fd, int command, ...);
#define fcntl zentar_win32_fcntl

// open() with a UTF-8 path, always binary (bytes are never translated).
int zentar_win32_open(const char* path, int flags, ...);
#define open zentar_win32_open
// rename() that replaces an existing file (as POSIX's does), written through.
int zentar_win32_rename(const char* from, const char* to);
#define rename zentar_win32_rename
int zentar_win32_unlink(const char* path);
#define unlink zentar_win32_unlink
// The file's data flushed to the disk; a folder's descriptor has nothing to flush.
int zentar_win32_fsync(int fd);
#define fsync zentar_win32_fsync

// No symbolic links are made by this program on Windows: lstat is stat.
#define lstat stat
#define AT_FDCWD (-100)
#define AT_EACCESS 0x200
int zentar_win32_faccessat(int dirfd, const char* path, int mode, int flags);
#define faccessat zentar_win32_faccessat

// Windows keeps no POSIX owners or modes: nothing to hand on.
typedef int uid_t;
typedef int gid_t;
#define fchown(fd, uid, gid) ((void)(fd), (void)(uid), (void)(gid), 0)
#define fchmod(fd, mode) ((void)(fd), (void)(mode), 0)
#ifndef S_IRWXG
#define S_IRWXG 0070
#endif

// The executable's path for readlink("/proc/self/exe"), as on Linux.
ssize_t zentar_win32_readlink(const char* path, char* buffer, size_t size);
#define readlink zentar_win32_readlink

// Signals Windows does not raise; a console's events stand for them
// (dos/platform/win32_termination.cpp).
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef SIGQUIT
#define SIGQUIT 3
#endif
#ifndef SIGBUS
#define SIGBUS 7
#endif
#ifndef SIGXFSZ
#define SIGXFSZ 25
#endif
// The terminating signals are held off by dos/termination.h's own lock on
// Windows; the POSIX mask calls do nothing.
#define sigset_t _sigset_t
#define SIG_BLOCK 0
#define SIG_SETMASK 2
#define sigemptyset(set) (*(set) = 0, 0)
#define sigaddset(set, sig) (*(set) |= (1UL << (sig)), 0)
int zentar_win32_sigprocmask(int how, const sigset_t* set, sigset_t* old);
#define sigprocmask zentar_win32_sigprocmask

#ifdef __cplusplus
}
#endif

#endif  // _WIN32

#if defined(_WIN32) && defined(__cplusplus)
#include <cstdlib>
namespace std {
// mingw's C runtime has no aligned_alloc. Its calloc gives 16-byte aligned
// blocks on x86-64, so the far heap's paragraph arena never asks for one.
inline void* aligned_alloc(size_t, size_t) { return nullptr; }
}  // namespace std
#endif
