// ZENTAR: the application opened to be amended. Its values wait here until
// the start-up puts them into the form; the save asks whether it replaces the
// opened file, and says so on standard error when it does not.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/report.h"
#include "dos/shown_name.h"
#include "zentar/zentar.h"

namespace {

struct Opened {
  bool open = false;
  char values[kNumFields][kFieldBytes] = {};
  std::string name;        // as its user gave it
  std::string resolved;    // the file it named, links followed ("" not known)
  bool has_identity = false;  // a file of this system, known by device and inode
  dev_t device = 0;
  ino_t inode = 0;
};
Opened g_opened;

// The save under the opened acronym would be refused when that file is
// read-only: say so now, before the user amends anything.
void WarnIfSaveRefused(const char values[kNumFields][kFieldBytes]) {
  char name[81];
  AppFileName(values[kAcronymField], name);
  struct stat st;
  if (lstat(name, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0) return;
  dos::report(std::string(name) +
              " is read-only here; the application can only be saved under another acronym");
}

// The absolute path that path resolves to, links followed; "" if none.
std::string ResolvedPath(const char* path) {
  char* resolved = realpath(path, nullptr);
  if (resolved == nullptr) return "";
  std::string text = resolved;
  std::free(resolved);
  return text;
}

void Keep(const char values[kNumFields][kFieldBytes], const std::string& name) {
  std::memcpy(g_opened.values, values, sizeof g_opened.values);
  g_opened.name = name;
  g_opened.open = true;
  WarnIfSaveRefused(values);
}

}  // namespace

int16_t OpenApplication(const char* path, std::string* fault) {
  char values[kNumFields][kFieldBytes] = {};
  struct stat st;
  if (ReadApplicationFile(path, values, fault, &st) == 0) return 0;
  Keep(values, path);
  g_opened.resolved = ResolvedPath(path);
  g_opened.has_identity = true;
  g_opened.device = st.st_dev;
  g_opened.inode = st.st_ino;
  return 1;
}

int16_t OpenApplicationText(const std::string& text, const char* name, std::string* fault) {
  char values[kNumFields][kFieldBytes] = {};
  if (ReadApplicationText(text, values, fault) == 0) return 0;
  Keep(values, name);
  g_opened.has_identity = false;
  return 1;
}

void CloseApplication() { g_opened = Opened{}; }

void TakeOpenedApplication() {
  if (g_opened.open) std::memcpy(Flds, g_opened.values, sizeof Flds);
}

int IsOpenedApplication(const char* name) {
  if (!g_opened.open) return 0;
  if (!g_opened.has_identity) return g_opened.name == name;
  struct stat st;
  return lstat(name, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == g_opened.device &&
         st.st_ino == g_opened.inode;
}

// The opened file is named as its user gave it, unless that is the saved
// name too (a link of that name, which the save replaced): then as the file
// it resolved to, which is the one left as it was.
void TellWhereSaved(const char* saved, int replaced_opened) {
  if (!g_opened.open || replaced_opened) return;
  const std::string opened = g_opened.name == saved && !g_opened.resolved.empty()
                                 ? g_opened.resolved
                                 : g_opened.name;
  dos::report(std::string("the application is saved as ") + dos::shown_name(saved) + "; " +
              dos::shown_name(opened) + ", which was opened, is left as it was");
}
