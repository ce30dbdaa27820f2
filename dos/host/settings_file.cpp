// The settings file's reader.
#include "dos/host/settings_file.h"

#include <cerrno>
#include <cstring>

#include "dos/platform/platform.h"
#include "dos/system/regular_file.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"

namespace dos {
namespace {

// The carriage return counts as a blank, so a file with CR LF line ends reads the same as one with
// LF alone.
constexpr const char* kBlanks = " \t\r";

std::string Trimmed(const std::string& text) {
  // Text made only of blanks gives "" here, so the search for the last character below always
  // finds one.
  const std::string::size_type first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string settings_file_path(const std::string& program_name) {
  const std::string dir = platform::settings_dir();
  if (dir.empty()) return "";
  return dir + "/" + program_name + "/" + program_name + ".conf";
}

bool apply_settings_file(const std::string& path, const OptionTable& table, std::string* error) {
  switch (platform::file_kind(path)) {
    case platform::FileKind::kMissing: return true;
    // A folder on the way that this user may not look into (HOME kept from
    // another user) holds no settings file for this user.
    case platform::FileKind::kUnsearchable:
      report("cannot search a folder on the way to " + path + " (" + std::strerror(EACCES) +
             "): no settings file is read");
      return true;
    default: break;  // an existing file that cannot be read is an error
  }
  std::string text, reason;
  if (!read_regular_file(path, kMaxSettingsFileBytes, &text, &reason)) {
    *error = shown_name(path) + ": " + reason;
    return false;
  }
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    // "scale 3", and as many settings files write it, "scale=3" or "scale = 3".
    const std::string::size_type gap = line.find_first_of(std::string(kBlanks) + "=");
    std::string name = line.substr(0, gap);
    std::string value = gap == std::string::npos ? "" : Trimmed(line.substr(gap));
    if (!value.empty() && value[0] == '=') value = Trimmed(value.substr(1));
    // "--scale 3" as on the command line is taken too.
    if (name.rfind("--", 0) == 0) name = name.substr(2);
    std::string why;
    if (!table.apply(name, value, &why)) {
      // The line may hold any bytes, a NUL too: shown escaped, whole.
      *error = shown_name(path) + ":" + std::to_string(number) + ": " + shown_name(why);
      return false;
    }
  }
  return true;
}

}  // namespace dos
