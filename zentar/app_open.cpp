// ZENTAR: the application opened to be amended. Its values wait here until
// the start-up puts them into the form; the save asks whether it replaces the
// opened file, and says so on standard error when it does not.
#include <cerrno>
#include <cstring>
#include <string>

#include "dos/platform/platform.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "dos/transcript.h"
#include "zentar/zentar.h"

namespace {

struct Opened {
  bool open = false;
  bool resumed = false;  // the kept unfinished application, not a file to amend
  char values[kNumFields][kFieldBytes] = {};
  std::string name;                      // as its user gave it
  dos::platform::FileIdentity identity;  // unknown: not read from a file of this system
  std::string resolved;                  // the file it named, links followed ("" not known)
  std::string place;                     // where it stood (PlaceOf; "" not known)
};
Opened g_opened;  // OpenApplication's; CloseApplication forgets it

// The save under the opened acronym would be refused when that file is
// read-only: say so now, before the user amends anything.
void WarnIfSaveRefused(const char values[kNumFields][kFieldBytes]) {
  char name[81];
  AppFileName(values[kAcronymField], name);
  if (dos::platform::save_target(SavePath(name)) != dos::platform::SaveTarget::kRefused) return;
  dos::report(std::string(name) +
              " is read-only here; the application can only be saved under another acronym");
}

// Where PATH stands: its folder's absolute path, links followed, and its
// own name (a link of that name is not followed); "" if not known.
std::string PlaceOf(const std::string& path) {
  // Through the platform's calls, so that a name beyond ASCII is the same
  // name on Windows too.
  const std::string folder = dos::platform::folder_of(path);
  const std::string resolved = dos::platform::resolved_path(folder.empty() ? "." : folder);
  if (resolved.empty()) return "";
  std::string name = path.substr(folder.size());
  // The separator after the folder, where folder_of() left it out.
  const bool cut_before =
      !folder.empty() && folder.back() != '/' && folder.back() != '\\' && folder.back() != ':';
  if (!name.empty() && ((name[0] == '/' && folder != "/") || (name[0] == '\\' && cut_before)))
    name.erase(0, 1);
  return dos::platform::path_in_folder(resolved, name);
}

// The absolute path that path resolves to, links followed; "" if none.
std::string ResolvedPath(const char* path) { return dos::platform::resolved_path(path); }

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
  g_opened.place = PlaceOf(path);
  return 1;
}

int16_t OpenApplicationText(const std::string& text, const char* name, std::string* fault) {
  char values[kNumFields][kFieldBytes] = {};
  if (ReadApplicationText(text, values, fault) == 0) return 0;
  Keep(values, name);
  g_opened.identity = dos::platform::FileIdentity{};
  return 1;
}

int16_t ResumeApplicationText(const std::string& text, std::string* fault) {
  char values[kNumFields][kFieldBytes] = {};
  if (ReadApplicationText(text, values, fault) == 0) return 0;
  std::memcpy(g_opened.values, values, sizeof g_opened.values);
  g_opened.name.clear();
  g_opened.identity = dos::platform::FileIdentity{};
  g_opened.resolved.clear();
  g_opened.open = false;
  g_opened.resumed = true;
  return 1;
}

int IsResumedApplication() { return g_opened.resumed ? 1 : 0; }

std::string SaveFolder() { return g_opened.open ? dos::platform::folder_of(g_opened.name) : ""; }

std::string SavePath(const char* name) { return dos::platform::path_in_folder(SaveFolder(), name); }

void WarnIfSaveFolderUnwritable() {
  const std::string folder = SaveFolder();
  if (dos::platform::folder_writable(folder.empty() ? "." : folder)) return;
  const std::string reason = std::strerror(errno);
  std::string named = "the folder " + dos::shown_name(folder);
  if (folder.empty()) {
    const std::string current = dos::platform::resolved_path(".");
    named = "the current folder" + (current.empty() ? "" : " (" + dos::shown_name(current) + ")");
  }
  const std::string line =
      named + " cannot be written (" + reason + "): the application cannot be saved there";
  dos::report_and_say(line);
}

void CloseApplication() { g_opened = Opened{}; }

void TakeOpenedApplication() {
  if (g_opened.open || g_opened.resumed) std::memcpy(Flds, g_opened.values, sizeof Flds);
}

int IsOpenedApplication(const char* name) {
  if (!g_opened.open) return 0;
  if (!g_opened.identity.known) return g_opened.name == name;
  return dos::platform::regular_file_identity(name) == g_opened.identity;
}

int OpenedFileChanged(const std::string& path) {
  if (!g_opened.open || !g_opened.identity.known || g_opened.place.empty()) return 0;
  if (PlaceOf(path) != g_opened.place) return 0;
  if (dos::platform::file_kind(path, false) == dos::platform::FileKind::kMissing) return 0;
  char values[kNumFields][kFieldBytes] = {};
  std::string fault;
  dos::platform::FileIdentity now;
  if (ReadApplicationFile(path.c_str(), values, &fault, &now) == 0) return 1;
  if (!(now == g_opened.identity)) return 1;
  return std::memcmp(values, g_opened.values, sizeof values) != 0 ? 1 : 0;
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
