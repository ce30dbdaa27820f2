// ZENTAR: the application opened to be amended. Its values wait here until
// the start-up puts them into the form; the save asks whether it replaces the
// opened file, and says so on standard error when it does not.
#include <cstring>
#include <filesystem>
#include <string>

#include "dos/platform/platform.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "zentar/zentar.h"

namespace {

struct Opened {
  bool open = false;
  char values[kNumFields][kFieldBytes] = {};
  std::string name;                      // as its user gave it
  dos::platform::FileIdentity identity;  // unknown: not read from a file of this system
  std::string resolved;                  // the file it named, links followed ("" not known)
};
Opened g_opened;  // OpenApplication's; CloseApplication forgets it

// The save under the opened acronym would be refused when that file is
// read-only: say so now, before the user amends anything.
void WarnIfSaveRefused(const char values[kNumFields][kFieldBytes]) {
  char name[81];
  AppFileName(values[kAcronymField], name);
  if (dos::platform::save_target(name) != dos::platform::SaveTarget::kRefused) return;
  dos::report(std::string(name) +
              " is read-only here; the application can only be saved under another acronym");
}

// The absolute path that path resolves to, links followed; "" if none.
std::string ResolvedPath(const char* path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? std::string() : resolved.string();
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
  dos::platform::FileIdentity identity;
  if (ReadApplicationFile(path, values, fault, &identity) == 0) return 0;
  Keep(values, path);
  g_opened.identity = identity;
  g_opened.resolved = ResolvedPath(path);
  return 1;
}

int16_t OpenApplicationText(const std::string& text, const char* name, std::string* fault) {
  char values[kNumFields][kFieldBytes] = {};
  if (ReadApplicationText(text, values, fault) == 0) return 0;
  Keep(values, name);
  g_opened.identity = dos::platform::FileIdentity{};
  return 1;
}

void CloseApplication() { g_opened = Opened{}; }

void TakeOpenedApplication() {
  if (g_opened.open) std::memcpy(Flds, g_opened.values, sizeof Flds);
}

int IsOpenedApplication(const char* name) {
  if (!g_opened.open) return 0;
  if (!g_opened.identity.known) return g_opened.name == name;
  return dos::platform::regular_file_identity(name) == g_opened.identity;
}

// The opened file is named as its user gave it, unless that is the saved
// name too (a link of that name, which the save replaced): then as the file
// it resolved to, which is the one left as it was.
void TellWhereSaved(const char* saved, int replaced_opened) {
  if (!g_opened.open || replaced_opened) return;
  const std::string opened =
      g_opened.name == saved && !g_opened.resolved.empty() ? g_opened.resolved : g_opened.name;
  dos::report(std::string("the application is saved as ") + dos::shown_name(saved) + "; " +
              dos::shown_name(opened) + ", which was opened, is left as it was");
}
