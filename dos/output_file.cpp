// Output files made safely: checked before they are opened, written beside
// their name and renamed, removed by a signal clean-up while unfinished.
#include "dos/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "dos/termination.h"

namespace dos {
namespace {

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
    if (slot.live.load()) ::unlink(slot.path);
}

// Holds off the terminating signals for a step that must not be cut in two
// (a file made and marked; renamed and forgotten).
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

// The mode a new file gets from the user's umask. Read (and put back) while
// the run is still single-threaded: the outputs are opened before any front end.
mode_t UsualNewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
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
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // Not there (or a dangling link): it will be made. Any other failure
    // (a folder on the way that is not one, or cannot be searched) is said.
    if (errno == ENOENT) return true;
    *reason = std::strerror(errno);
    return false;
  }
  if (S_ISREG(st.st_mode)) return true;
  *reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
  return false;
}

std::FILE* open_output_stream(const std::string& path) {
  struct stat there;
  if (::stat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    errno = S_ISDIR(there.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  // O_NONBLOCK: a FIFO put there since is not waited for; it is refused below.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  else if (ftruncate(fd, 0) != 0)
    error = errno;
  std::FILE* file = nullptr;
  if (error == 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = fdopen(fd, "wb");
    if (file == nullptr) error = errno;
  }
  if (file == nullptr) {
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
  struct stat st;
  mode_ = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : UsualNewFileMode();
  std::string temp = FolderOf(path) + ".zentar-output-XXXXXX";
  SignalsHeld held;
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (!note_unfinished_file(temp)) {
    ::close(fd);
    ::unlink(temp.c_str());
    *reason = "cannot note its temporary file for clean-up";
    return false;
  }
  path_ = path;
  temp_ = temp;
  fd_ = fd;
  return true;
}

bool ReplacingFile::commit(std::string* reason) {
  if (fd_ < 0) {
    *reason = "no file is open";
    return false;
  }
  int error = 0;
  if (fchmod(fd_, mode_) != 0 && errno != EPERM) error = errno;
  if (fsync(fd_) != 0 && errno != EINVAL && error == 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  // Looked at again: what was put under the name since the open is not
  // replaced unless it is a regular file too.
  std::string reason_now;
  if (error == 0 && !check_output_path(path_, &reason_now)) {
    *reason = reason_now;
    abandon();
    return false;
  }
  if (error == 0) {
    SignalsHeld held;
    if (::rename(temp_.c_str(), path_.c_str()) == 0) {
      forget_unfinished_file(temp_);
      temp_.clear();
      return true;
    }
    error = errno;
  }
  *reason = std::strerror(error);
  abandon();
  return false;
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (temp_.empty()) return;
  SignalsHeld held;
  ::unlink(temp_.c_str());
  forget_unfinished_file(temp_);
  temp_.clear();
}

}  // namespace dos
