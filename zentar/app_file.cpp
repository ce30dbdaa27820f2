// ZENTAR: the application file, ACRONYM.APP in the current directory: 40 text
// lines ending in CR LF, the title, four sections of "label ----: value"
// lines, and the trailer with the headquarters board's number.
//
// The file is written whole to a temporary file beside it, flushed to disk and
// then renamed over the name, so an existing application is only ever replaced
// by a complete new one.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "3d/global/glib_low.h"
#include "dos/system/device_names.h"
#include "dos/platform/platform.h"
#include "dos/system/report.h"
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

// The acronym names a file in the current directory that a user will find:
// never a path, no control character (DEL included), not a hidden name, not
// a device of DOS and Windows.
bool AcceptableFileName(const char* name) {
  if (name[0] == '.' || dos::is_device_name(name)) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (u == '/' || u == '\\' || u < 32 || u == 127) return false;
  }
  return true;
}

}  // namespace

// The file is written whole beside its name and renamed over it
// (dos/platform/platform.h), taking over the permissions and the owner of
// the file it replaces; a read-only one is not replaced.
void SaveForm() {
  char String[81];
  AppFileName(Flds[kAcronymField], String);
  if (!AcceptableFileName(String)) CannotCreate(String);
  if (dos::platform::save_target(String) == dos::platform::SaveTarget::kRefused)
    CannotCreate(String);
  const bool replaces_opened = IsOpenedApplication(String);

  const dos::platform::SaveResult saved =
      dos::platform::save_file_whole(String, ApplicationText(), ".zentar-save-");
  if (saved.outcome == dos::platform::SaveResult::kCannotCreate) CannotCreate(String);
  if (saved.outcome == dos::platform::SaveResult::kCannotWrite) CannotWrite(String, saved.error);
  // The file is saved either way; a directory that could not be flushed is
  // said.
  if (!saved.folder_flushed)
    dos::report(std::string("saved ") + String + ", but the directory could not be flushed: " +
                std::strerror(saved.folder_flush_error));
  TellWhereSaved(String, replaces_opened);
}
