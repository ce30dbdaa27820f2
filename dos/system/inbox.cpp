// The inbox's folders and files, through the standard library's file system.
#include "dos/system/inbox.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace dos::door {
namespace fs = std::filesystem;
namespace {

// Turns a caller's number and alias into a folder name, makes that folder, and later finds the
// application files in it by name and write time. The listing and the choice of a file to resume
// share one name test and one time conversion, so they agree on what counts as an application.
// Nothing is remembered between calls; the disk is read afresh each time.
constexpr size_t kMaxSafeName = 32;

// The match is case-sensitive, and a bare ".APP" fails because something must stand before the
// extension.
bool IsApplicationName(const std::string& name) {
  if (name == kUnfinishedName) return true;
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".APP") == 0 && name[0] != '.';
}

int64_t SavedTime(const fs::path& path) {
  std::error_code error;
  const auto when = fs::last_write_time(path, error);
  if (error) return 0;
  // The file clock's epoch is the library's own: moved over by the two clocks' now.
  const auto system = std::chrono::system_clock::now() +
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          when - fs::file_time_type::clock::now());
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

// Dots and slashes are dropped, so an alias cannot add a folder level: "J. R./x" becomes "J_Rx".
std::string safe_caller_name(const std::string& alias) {
  std::string name;
  for (unsigned char c : alias) {
    if (name.size() >= kMaxSafeName) break;
    if (std::isalnum(c) && c < 128)
      name += static_cast<char>(c);
    else if (c == '-' || c == '_' || c == ' ')
      name += c == ' ' ? '_' : static_cast<char>(c);
  }
  // No hidden name, no name of only separators.
  if (name.find_first_not_of("-_") == std::string::npos) return "caller";
  return name;
}

std::string caller_folder(const std::string& inbox, const DropFile& drop) {
  const fs::path base = inbox.empty() ? fs::path(".") : fs::path(inbox);
  return (base / (std::to_string(drop.user_number) + "-" + safe_caller_name(drop.alias))).string();
}

bool make_caller_folder(const std::string& folder, std::string* reason) {
  std::error_code error;
  // False for a folder that already exists, so its permissions stay as they are.
  const bool made = fs::create_directories(folder, error);
  // A new caller's folder is for the board's user and group only.
  if (made && !error)
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    error);
  if (error || !fs::is_directory(folder, error)) {
    *reason = "cannot make the caller's folder " + folder + ": " +
              (error ? error.message() : std::string("not a folder"));
    return false;
  }
  return true;
}

std::string application_to_resume(const std::string& folder) {
  std::error_code error;
  std::string newest;
  // Below the 0 that SavedTime gives on failure, so a file whose time cannot be read is still
  // chosen when it is the only one.
  int64_t newest_time = -1;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsApplicationName(name) || !entry.is_regular_file(error)) continue;
    const int64_t when = SavedTime(entry.path());
    // Times are whole seconds, so two files can tie; the unfinished form then wins whichever order
    // the folder lists them in.
    if (when > newest_time || (when == newest_time && name == kUnfinishedName)) {
      newest_time = when;
      newest = entry.path().string();
    }
  }
  return newest;
}

bool list_inbox(const std::string& inbox, std::vector<InboxFile>* files, std::string* reason) {
  std::error_code error;
  fs::directory_iterator callers(inbox, error);
  if (error) {
    *reason = error.message();
    return false;
  }
  for (const fs::directory_entry& caller : callers) {
    if (!caller.is_directory(error)) continue;
    // A caller's folder that cannot be opened gives an empty loop and is passed over; only a
    // failure to open the inbox itself returns false.
    for (const fs::directory_entry& entry : fs::directory_iterator(caller.path(), error)) {
      const std::string name = entry.path().filename().string();
      if (!IsApplicationName(name) || !entry.is_regular_file(error)) continue;
      // Appends to what the list already holds, and the sort below then covers both.
      files->push_back(
          {caller.path().filename().string(), entry.path().string(), SavedTime(entry.path())});
    }
  }
  std::sort(files->begin(), files->end(), [](const InboxFile& a, const InboxFile& b) {
    return a.caller != b.caller ? a.caller < b.caller : a.path < b.path;
  });
  return true;
}

}  // namespace dos::door
