// Output files made safely: checked before they are opened, written beside
// their name and renamed, removed by a signal clean-up while unfinished.
#include "dos/system/output_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "dos/platform/platform.h"
#include "dos/system/termination.h"

namespace dos {
namespace {

using platform::TerminationHeld;

// The unfinished files, for the signal clean-up: a slot's path is written
// before the slot is marked live, so the handler only reads finished paths.
struct UnfinishedSlot {
  std::atomic<bool> live{false};
  char path[PATH_MAX];
};
constexpr int kUnfinishedSlots = 4;
UnfinishedSlot g_unfinished[kUnfinishedSlots];
// Whether the clean-up is registered (once, for every slot).
std::atomic<bool> g_cleanup_registered{false};

void RemoveUnfinishedFiles() {
  for (UnfinishedSlot& slot : g_unfinished)
    if (slot.live.load()) platform::remove_file(slot.path);
}

// The folder part of path, with its slash ("" for the current directory).
std::string FolderOf(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

bool check_output_path(const std::string& path, std::string* reason) {
  if (!path.empty() && path.back() == '/') {
    *reason = std::strerror(EISDIR);
    return false;
  }
  switch (platform::file_kind(path)) {
    case platform::FileKind::kRegular: return true;
    case platform::FileKind::kDirectory: *reason = std::strerror(EISDIR); return false;
    case platform::FileKind::kOther: *reason = "not a regular file"; return false;
    case platform::FileKind::kMissing:
      // Not there (or a dangling link): it will be made. A folder on the way
      // that is not one is said.
      if (errno == ENOENT) return true;
      break;
    default: break;  // a folder on the way that cannot be searched, or worse
  }
  *reason = std::strerror(errno);
  return false;
}

std::FILE* open_output_stream(const std::string& path) {
  const int fd = platform::open_output(path, platform::OutputOpen::kEmptied);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

std::string output_error_text(int error) {
  return error == EINVAL ? "not a regular file" : std::strerror(error);
}

bool note_unfinished_file(const std::string& path) {
  if (path.size() >= PATH_MAX) return false;
  if (!g_cleanup_registered.exchange(true) &&
      !add_termination_cleanup(&RemoveUnfinishedFiles, CleanupKind::kPartialOutput)) {
    g_cleanup_registered = false;
    return false;
  }
  for (UnfinishedSlot& slot : g_unfinished) {
    if (slot.live.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.live.store(true);
    return true;
  }
  return false;
}

void forget_unfinished_file(const std::string& path) {
  for (UnfinishedSlot& slot : g_unfinished)
    if (slot.live.load() && path == slot.path) slot.live.store(false);
}

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::open(const std::string& path, std::string* reason) {
  abandon();
  if (!check_output_path(path, reason)) return false;
  mode_ = platform::mode_for_replacing(path);
  std::string temp = FolderOf(path) + ".zentar-output-XXXXXX";
  TerminationHeld held;
  const int fd = platform::make_unique_file(&temp);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  if (!note_unfinished_file(temp)) {
    ::close(fd);
    platform::remove_file(temp.c_str());
    *reason = "cannot note its temporary file for clean-up";
    return false;
  }
  path_ = path;
  temp_ = temp;
  fd_ = fd;
  return true;
}

bool ReplacingFile::commit(std::string* reason, bool to_disk) {
  if (fd_ < 0) {
    *reason = "no file is open";
    errno = EBADF;
    return false;
  }
  int error = 0;
  if (!platform::set_mode(fd_, mode_) && errno != EPERM) error = errno;
  if (to_disk && !platform::flush_to_disk(fd_) && errno != EINVAL && error == 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  // Looked at again: what was put under the name since the open is not
  // replaced unless it is a regular file too.
  std::string reason_now;
  if (error == 0 && !check_output_path(path_, &reason_now)) {
    *reason = reason_now;
    abandon();
    errno = EINVAL;
    return false;
  }
  if (error == 0) {
    TerminationHeld held;
    if (platform::rename_replacing(temp_.c_str(), path_.c_str())) {
      forget_unfinished_file(temp_);
      temp_.clear();
      return true;
    }
    error = errno;
  }
  *reason = std::strerror(error);
  abandon();
  errno = error;
  return false;
}

bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write,
                      bool to_disk) {
  // The kinds refused as open_output_stream() refuses them, with its errno.
  if (!path.empty() && path.back() == '/') {
    errno = EISDIR;
    return false;
  }
  switch (platform::file_kind(path)) {
    case platform::FileKind::kDirectory: errno = EISDIR; return false;
    case platform::FileKind::kOther: errno = EINVAL; return false;
    case platform::FileKind::kRegular: break;
    case platform::FileKind::kMissing:
      if (errno == ENOENT) break;
      return false;
    default: return false;
  }
  ReplacingFile file;
  std::string reason;
  if (!file.open(path, &reason)) return false;
  const int fd = ::dup(file.descriptor());
  std::FILE* stream = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (stream == nullptr) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
    return false;
  }
  errno = 0;
  bool written = write(stream);
  int error = errno != 0 ? errno : EIO;
  if (std::fflush(stream) != 0 && written) {
    written = false;
    error = errno != 0 ? errno : EIO;
  }
  if (std::fclose(stream) != 0 && written) {
    written = false;
    error = errno != 0 ? errno : EIO;
  }
  if (!written) {
    file.abandon();
    errno = error;
    return false;
  }
  return file.commit(&reason, to_disk);
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temp_.empty()) return;
  TerminationHeld held;
  platform::remove_file(temp_.c_str());
  forget_unfinished_file(temp_);
  temp_.clear();
}

}  // namespace dos
