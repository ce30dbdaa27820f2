// ZENTAR: the application file, ACRONYM.APP in the current directory (or
// beside the file the form was opened from): 40 text
// lines ending in CR LF, the title, four sections of "label ----: value"
// lines, and the trailer with the headquarters board's number.
//
// The file is written whole to a temporary file beside it, flushed to disk and
// then renamed over the name, so an existing application is only ever replaced
// by a complete new one.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "3d/global/glib_low.h"
#include "dos/system/device_names.h"
#include "dos/platform/platform.h"
#include "dos/system/ending_notes.h"
#include "dos/system/kept_form.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "dos/transcript.h"
#include "zentar/settings.h"
#include "zentar/zentar.h"

namespace {

constexpr int kColonColumn = 24;  // the ": " starts at index 24 (column 25)

struct Section {
  int first_field;
  const char* heading;
};
constexpr Section kSections[] = {
    {0, "System Information"},
    {15, "Misc. Information"},
    {19, "List of SysOps/Users who will vouch"},
    {22, "List of the best board's you're on"},
};

void AddLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

// The start of field i's line: the label, a blank, hyphens to column 24, ": ".
std::string FieldLead(int i) {
  char String[81] = {};
  std::strcpy(String, FldNames[i]);
  std::strcat(String, " ");
  for (int i2 = static_cast<int>(std::strlen(String)); i2 < kColonColumn; ++i2) String[i2] = '-';
  return std::string(String) + ": ";
}

void AddFixed(std::vector<AppLine>& lines, std::string text, std::string what) {
  lines.push_back({-1, std::move(text), std::move(what)});
}

}  // namespace

const std::vector<AppLine>& ApplicationLayout() {
  static const std::vector<AppLine> layout = [] {
    std::vector<AppLine> lines;
    // Named as the other fixed lines are, so a fault says what line 1 must hold.
    AddFixed(lines, std::string(27, ' ') + "ZENTAR-NET APPLICATION",
             "the title \"ZENTAR-NET APPLICATION\" after 27 blanks");
    for (int i = 0; i < kNumFields; ++i) {
      for (const Section& section : kSections) {
        if (section.first_field != i) continue;
        const std::string heading = section.heading;
        AddFixed(lines, "", "an empty line");
        AddFixed(lines, heading, "the heading \"" + heading + "\"");
        AddFixed(lines, std::string(heading.size(), '~'),
                 "its underline of " + std::to_string(heading.size()) + " \"~\"");
      }
      lines.push_back({i, FieldLead(i),
                       "the line of field " + std::to_string(i + 1) + ", \"" + FieldLead(i) +
                           "\" and the value"});
    }
    AddFixed(lines, "", "an empty line");
    const std::string trailer = "Send your application to Quorvale at " ZENTAR_HQ_PHONE;
    AddFixed(lines, trailer, "the trailer \"" + trailer + "\"");
    return lines;
  }();
  return layout;
}

void ApplicationTextAround(int field, std::string* before, std::string* after) {
  before->clear();
  after->clear();
  bool past = false;
  for (const AppLine& line : ApplicationLayout()) {
    std::string& out = past ? *after : *before;
    if (line.field < 0) {
      AddLine(out, line.text);
    } else if (line.field == field) {
      *before += line.text;
      *after += "\r\n";
      past = true;
    } else {
      AddLine(out, line.text + Flds[line.field]);
    }
  }
}

std::string ApplicationText() {
  std::string out;
  for (const AppLine& line : ApplicationLayout())
    AddLine(out, line.field < 0 ? line.text : line.text + Flds[line.field]);
  return out;
}

void AppFileName(const char* acronym, char* out) {
  char String[81] = {};
  std::snprintf(String, sizeof String, "%.*s.APP", static_cast<int>(kFieldBytes - 1), acronym);
  for (char* c = String; *c != '\0'; ++c)
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::strcpy(out, String);
}

namespace {

[[noreturn]] void CannotCreate(const char* name) {
  char String2[81] = {};
  std::snprintf(String2, sizeof String2, "Cannot open file: %s", name);
  FatalError(String2);
}

[[noreturn]] void CannotWrite(const char* name, int error) {
  char String2[81] = {};
  std::snprintf(String2, sizeof String2, "Cannot write file: %s (%s)", name, std::strerror(error));
  FatalError(String2);
}

// A line on standard error and in the transcript, before the red bar: why
// the application could not be saved, in words.
void SayWhyNotSaved(const char* name, const std::string& reason) {
  const std::string line = "cannot save " + dos::shown_name(name) + ": " + reason;
  dos::report_and_say(line);
}

// Why the acronym's file name cannot be a file that a user will find, or "":
// never a path, no control character (DEL included), not a hidden name, not
// a device of DOS and Windows, nothing the system refuses.
std::string NameRefusal(const char* name) {
  if (dos::is_device_name(name)) {
    const char* dot = std::strchr(name, '.');
    const std::string device(name, dot == nullptr ? std::strlen(name) : dot - name);
    return device + " is a device's name on DOS and Windows";
  }
  for (const char* c = name; *c != '\0'; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (u == '/' || u == '\\') return std::string("'") + *c + "' cannot be in a file name";
    if (u < 32 || u == 127) return "a control character cannot be in a file name";
  }
  if (name[0] == '.') return "a name that starts with '.' is hidden";
  return dos::platform::name_refusal(name);
}

[[noreturn]] void Refused(const char* name, const std::string& reason) {
  SayWhyNotSaved(name, reason);
  CannotCreate(name);
}

// The first free name to keep a replaced file under: NAME~, else NAME.~N~.
std::string BackupName(const std::string& path) {
  std::string backup = path + "~";
  for (int n = 1; dos::platform::file_kind(backup, false) != dos::platform::FileKind::kMissing; ++n)
    backup = path + ".~" + std::to_string(n) + "~";
  return backup;
}

// The file at the save's path is no longer the one the form was opened
// from (another run saved over it, or it was changed): what it holds now is
// kept beside it and said, so that the save loses nothing. True when it was
// so kept.
bool KeepChangedOpenedFile(const std::string& path, const char* name) {
  if (!OpenedFileChanged(path)) return false;
  const std::string backup = BackupName(path);
  if (!dos::platform::rename_replacing(path.c_str(), backup.c_str())) {
    Refused(name, std::string("it changed since it was opened, and it cannot be kept aside: ") +
                      std::strerror(errno));
  }
  const std::string line = dos::shown_name(name) +
                           " changed since it was opened (another run saved it?); what it held "
                           "is kept as " +
                           dos::shown_name(backup);
  dos::report_and_say(line);
  return true;
}

// After a save beside the opened file: where that is, at the run's end.
void NoteSaveFolder() {
  const std::string folder = SaveFolder();
  if (folder.empty()) return;
  std::error_code error;
  if (std::filesystem::equivalent(folder, ".", error)) return;
  dos::add_ending_note("the application is saved in the folder " + dos::shown_name(folder));
}

}  // namespace

// The file is written whole beside its name and renamed over it
// (dos/platform/platform.h), taking over the permissions and the owner of
// the file it replaces; a read-only one is not replaced. An opened
// application is saved in its own folder. Every refusal says why on
// standard error before the red bar; the form's values are kept
// (dos/system/kept_form.h) until a save succeeds.
void SaveForm() {
  char String[81];
  AppFileName(Flds[kAcronymField], String);
  const std::string refusal = NameRefusal(String);
  if (!refusal.empty()) Refused(String, refusal);
  const std::string path = SavePath(String);
  if (dos::platform::save_target(path) == dos::platform::SaveTarget::kRefused)
    Refused(String, std::string(std::strerror(EACCES)) + " (the file is read-only to you)");
  const bool kept_aside = KeepChangedOpenedFile(path, String);
  const bool replaces_opened = kept_aside || IsOpenedApplication(path.c_str());

  const dos::platform::SaveResult saved =
      dos::platform::save_file_whole(path, ApplicationText(), ".zentar-save-");
  if (saved.outcome == dos::platform::SaveResult::kCannotCreate)
    Refused(String, std::strerror(saved.error));
  if (saved.outcome == dos::platform::SaveResult::kCannotWrite) {
    SayWhyNotSaved(String, std::strerror(saved.error));
    CannotWrite(String, saved.error);
  }
  dos::kept_form_saved();
  // The file is saved either way; a directory that could not be flushed is
  // said.
  if (!saved.folder_flushed)
    dos::report(std::string("saved ") + String + ", but the directory could not be flushed: " +
                std::strerror(saved.folder_flush_error));
  TellWhereSaved(path.c_str(), replaces_opened);
  NoteSaveFolder();
}
