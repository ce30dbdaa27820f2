/* The programs' entry on Windows. The C runtime hands main() its arguments
   in the system's ANSI code page, which cannot hold every file name; the
   build links with -municode, so the runtime starts here with the
   arguments in UTF-16, and the program's own main() gets them in UTF-8,
   as the platform seam takes every path. The console shows UTF-8 too.
   "/?", as every Windows program takes it, is --help.
   (Written in C: C++ may not call main.) */
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

int main(int argc, char** argv);
/* dos/platform/win32.cpp: a failed run's words in a message box where its
   console closes with it (started from Explorer). */
void zentar_before_process_end(int status);

int wmain(int argc, wchar_t** wide_argv) {
  char** argv = calloc((size_t)argc + 1, sizeof *argv);
  if (argv == NULL) return 1;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && wcscmp(wide_argv[i], L"/?") == 0) {
      argv[i] = "--help";
      continue;
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide_argv[i], -1, NULL, 0, NULL, NULL);
    argv[i] = malloc(n > 0 ? (size_t)n : 1);
    if (argv[i] == NULL) return 1;
    argv[i][0] = '\0';
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide_argv[i], -1, argv[i], n, NULL, NULL);
  }
  SetConsoleOutputCP(CP_UTF8);
  const int status = main(argc, argv);
  zentar_before_process_end(status);
  return status;
}
