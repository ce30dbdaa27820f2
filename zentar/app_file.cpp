// ZENTAR: the application file, ACRONYM.APP in the current directory: 40 text
// lines ending in CR LF, the title, four sections of "label ----: value"
// lines, and the trailer with the headquarters board's number.
//
// The file is written whole to a temporary file beside it, flushed to disk and
// then renamed over the name, so an existing application is only ever replaced
// by a complete new one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "3d/global/glib_low.h"
#include "dos/report.h"
#include "dos/termination.h"
#include "zentar/device_names.h"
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
    AddFixed(lines, std::string(27, ' ') + "ZENTAR-NET APPLICATION", "the title");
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
  for (char* c = String; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::strcpy(out, String);
}

namespace {

// The temporary file of the save in progress, for the signal clean-up; empty
// when there is none.
char g_save_temp[32];

void RemoveSaveTemp() {
  if (g_save_temp[0] != '\0') unlink(g_save_temp);
}

// Holds off the terminating signals for a step that is quick and must not be
// cut in two (the temporary file made and noted; renamed and forgotten).
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

void ForgetSaveTemp() {
  g_save_temp[0] = '\0';
  dos::remove_termination_cleanup(&RemoveSaveTemp);
}

[[noreturn]] void CannotCreate(const char* name) {
  char String2[81] = {};
  std::snprintf(String2, sizeof String2, "Cannot open file: %s", name);
  FatalError(String2);
}

[[noreturn]] void CannotWrite(const char* name, int error) {
  {
    SignalsHeld held;
    RemoveSaveTemp();
    ForgetSaveTemp();
  }
  char String2[81] = {};
  std::snprintf(String2, sizeof String2, "Cannot write file: %s (%s)", name, std::strerror(error));
  FatalError(String2);
}

bool WriteAll(int file, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(file, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The acronym names a file in the current directory that a user will find:
// never a path, no control character (DEL included), not a hidden name, not
// a device of DOS and Windows.
bool AcceptableFileName(const char* name) {
  if (name[0] == '.' || IsDeviceName(name)) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (u == '/' || u == '\\' || u < 32 || u == 127) return false;
  }
  return true;
}

// The umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
  int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (status >= 0) {
    char text[4096];
    ssize_t n = read(status, text, sizeof text - 1);
    close(status);
    if (n > 0) {
      text[n] = '\0';
      const char* line = std::strstr(text, "\nUmask:");
      if (line != nullptr) return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8)) & 0777;
    }
  }
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// What the new file takes over from the file it replaces: the permissions,
// and the owner and group as far as this user may give them. The group's
// permissions are dropped where its group cannot be kept, so that the file
// is never open to more people than before.
struct Replaced {
  bool exists = false;
  struct stat st {};
};

bool KeepOwnership(int file, const Replaced& old) {
  if (fchown(file, old.st.st_uid, old.st.st_gid) == 0) return true;
  return fchown(file, static_cast<uid_t>(-1), old.st.st_gid) == 0;
}

// Where the file system keeps no permissions, the temporary file's own
// (this user only) stay: never wider than asked, and the save goes on.
void SetPermissions(int file, const Replaced& old) {
  if (!old.exists) {
    fchmod(file, 0666 & ~CurrentUmask());
    return;
  }
  mode_t mode = old.st.st_mode & 0777;
  if (!KeepOwnership(file, old)) mode &= ~static_cast<mode_t>(S_IRWXG);
  fchmod(file, mode);
}

// The regular file that the save would replace. A read-only one, or one this
// user may not write, is not replaced, as opening it for writing would fail.
// A symbolic link of that name is replaced itself, as a new file.
bool MayReplace(const char* name, Replaced* old) {
  if (lstat(name, &old->st) != 0 || !S_ISREG(old->st.st_mode)) return true;
  old->exists = true;
  return (old->st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0;
}

// Makes the temporary file beside the name, noted for the signal clean-up.
int MakeSaveTemp() {
  SignalsHeld held;
  std::strcpy(g_save_temp, ".zentar-save-XXXXXX");
  dos::add_termination_cleanup(&RemoveSaveTemp, dos::CleanupKind::kUnfinishedWork);
  int file = mkstemp(g_save_temp);
  if (file < 0) ForgetSaveTemp();
  return file;
}

}  // namespace

void SaveForm() {
  char String[81];
  AppFileName(Flds[kAcronymField], String);
  if (!AcceptableFileName(String)) CannotCreate(String);
  Replaced old;
  if (!MayReplace(String, &old)) CannotCreate(String);
  const bool replaces_opened = IsOpenedApplication(String);

  const std::string text = ApplicationText();
  int file = MakeSaveTemp();
  if (file < 0) CannotCreate(String);
  // A size limit must fail the write, not end the process.
  void (*old_xfsz)(int) = std::signal(SIGXFSZ, SIG_IGN);
  SetPermissions(file, old);
  bool ok = WriteAll(file, text) && fsync(file) == 0;
  int error = errno;
  if (close(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  std::signal(SIGXFSZ, old_xfsz);
  if (!ok) CannotWrite(String, error);
  int renamed;
  {
    SignalsHeld held;
    renamed = rename(g_save_temp, String);
    error = errno;
    if (renamed == 0) ForgetSaveTemp();
  }
  if (renamed != 0) CannotWrite(String, error);
  // Make the rename itself durable. The file is saved either way; a
  // directory that could not be flushed is said.
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool flushed = dir >= 0 && fsync(dir) == 0;
  const int flush_error = errno;
  if (dir >= 0) close(dir);
  if (!flushed)
    dos::report(std::string("saved ") + String + ", but the directory could not be flushed: " +
                std::strerror(flush_error));
  TellWhereSaved(String, replaces_opened);
}
