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
#include <cstring>
#include <string>

#include "3d/global/glib_low.h"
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

std::string FieldLine(int i) {
  char String[81] = {};
  std::strcpy(String, FldNames[i]);
  std::strcat(String, " ");
  for (int i2 = static_cast<int>(std::strlen(String)); i2 < kColonColumn; ++i2) String[i2] = '-';
  std::string line = String;
  line += ": ";
  line += Flds[i];
  return line;
}

}  // namespace

std::string ApplicationText() {
  std::string out;
  AddLine(out, std::string(27, ' ') + "ZENTAR-NET APPLICATION");
  for (int i = 0; i < kNumFields; ++i) {
    for (const Section& section : kSections) {
      if (section.first_field != i) continue;
      AddLine(out, "");
      AddLine(out, section.heading);
      AddLine(out, std::string(std::strlen(section.heading), '~'));
    }
    AddLine(out, FieldLine(i));
  }
  AddLine(out, "");
  AddLine(out, "Send your application to Quorvale at " ZENTAR_HQ_PHONE);
  return out;
}

void AppFileName(const char* acronym, char* out) {
  char String[81] = {};
  std::snprintf(String, sizeof String, "%.*s.APP", static_cast<int>(kFieldBytes - 1), acronym);
  for (char* c = String; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::strcpy(out, String);
}

namespace {

[[noreturn]] void CannotCreate(const char* name) {
  char String2[81] = {};
  std::snprintf(String2, sizeof String2, "Cannot open file: %s", name);
  FatalError(String2);
}

[[noreturn]] void CannotWrite(const char* name, int error, const char* temp) {
  unlink(temp);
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

// The permissions a plainly created file would get.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void SaveForm() {
  char String[81];
  AppFileName(Flds[kAcronymField], String);
  // The acronym names a file in the current directory, never a path.
  if (std::strchr(String, '/') != nullptr || std::strchr(String, '\\') != nullptr)
    CannotCreate(String);

  const std::string text = ApplicationText();
  char temp[] = ".zentar-save-XXXXXX";
  int file = mkstemp(temp);
  if (file < 0) CannotCreate(String);
  // A size limit must fail the write, not end the process.
  void (*old_xfsz)(int) = std::signal(SIGXFSZ, SIG_IGN);
  bool ok = fchmod(file, NewFileMode()) == 0 && WriteAll(file, text) && fsync(file) == 0;
  int error = errno;
  if (close(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  std::signal(SIGXFSZ, old_xfsz);
  if (!ok) CannotWrite(String, error, temp);
  if (rename(temp, String) != 0) CannotWrite(String, errno, temp);
  // Make the rename itself durable.
  int dir = open(".", O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}
