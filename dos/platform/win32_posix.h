// The POSIX names that the program's files outside dos/platform/ still call
// themselves, on Windows (mingw-w64): given to every source file of the
// Windows build (-include, cmake/windows/build.cmake), so that no file carries
// a Windows conditional. As calls move behind dos/platform/platform.h, this
// header shrinks.
//
// Only constants are macros here; the functions are real ones
// (win32_posix.cpp), so that no other name (a member called open, the C++
// library's own) is touched. open(), rename() and unlink(), which the C
// runtime has but for ANSI names, and rename() without replacing, are
// replaced at link time (--wrap, cmake/windows/package.cmake): they take
// UTF-8 names, open() always in binary, rename() replacing the old file.
#pragma once
#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef __cplusplus
extern "C" {
#endif

// Flags that Windows' files do without: nothing there blocks on open or
// becomes a controlling terminal, and a handle is inherited only when asked.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#define F_GETFD 1
#define F_SETFD 2
#define F_GETFL 3
#define F_SETFL 4
#define FD_CLOEXEC 1
// Changes nothing: the flags above are the only ones asked for.
int fcntl(int fd, int command, ...);

// The file's data written through to the disk.
int fsync(int fd);
// Windows keeps no POSIX modes or owners on a descriptor: nothing to hand on.
int fchmod(int fd, mode_t mode);
int fchown(int fd, int owner, int group);
// This program makes no symbolic links on Windows: lstat is stat.
int lstat(const char* path, struct stat* status);

// Signals that Windows does not raise (a console's events stand for the
// terminating ones: dos/platform/win32_termination.cpp).
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef SIGQUIT
#define SIGQUIT 3
#endif
#ifndef SIGPIPE
#define SIGPIPE 13
#endif
#ifndef SIGXFSZ
#define SIGXFSZ 25
#endif
#ifndef _POSIX
typedef _sigset_t sigset_t;
#endif
#define SIG_BLOCK 0
#define SIG_UNBLOCK 1
#define SIG_SETMASK 2
int sigemptyset(sigset_t* set);
int sigaddset(sigset_t* set, int sig);
// Blocking holds off the ending by a console event until the mask is set
// back: the steps that must not be cut in two stay whole.
int sigprocmask(int how, const sigset_t* set, sigset_t* old);

#ifdef __cplusplus
}
#endif

#endif  // _WIN32
