// The platform seam on POSIX systems (Linux first; the BSDs, macOS and
// Emscripten take the same calls).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "dos/platform/platform.h"
#include "dos/system/regular_file.h"
#include "dos/system/termination.h"

namespace dos {

int open_regular_file(const std::string& path, std::string* reason) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (reason != nullptr) *reason = std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    if (reason != nullptr) *reason = std::strerror(error);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    const bool directory = S_ISDIR(st.st_mode);
    ::close(fd);
    errno = directory ? EISDIR : EINVAL;
    if (reason != nullptr) *reason = directory ? std::strerror(EISDIR) : "not a regular file";
    return -1;
  }
  // A regular file never blocks; reads then behave as they always do.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace platform {
namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity identity;
  identity.known = true;
  identity.device = static_cast<uint64_t>(st.st_dev);
  identity.file = static_cast<uint64_t>(st.st_ino);
  return identity;
}

}  // namespace

FileKind file_kind(const std::string& path, bool follow_links) {
  struct stat st;
  const int got = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (got != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileKind::kMissing;
    return errno == EACCES ? FileKind::kUnsearchable : FileKind::kUnknown;
  }
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  return S_ISDIR(st.st_mode) ? FileKind::kDirectory : FileKind::kOther;
}

FileIdentity regular_file_identity(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileIdentity{};
  return IdentityOf(st);
}

bool read_file_prefix(const std::string& path, size_t max_bytes, std::string* bytes,
                      std::string* reason, FileIdentity* identity) {
  bytes->clear();
  const int fd = open_regular_file(path, reason);
  if (fd < 0) return false;
  if (identity != nullptr) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
      const int error = errno;
      *reason = std::strerror(error);
      ::close(fd);
      errno = error;
      return false;
    }
    *identity = IdentityOf(st);
  }
  char chunk[65536];
  while (bytes->size() < max_bytes) {
    const size_t want = std::min(sizeof chunk, max_bytes - bytes->size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      *reason = std::strerror(error);
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    bytes->append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// ---------------------------------------------------------------- saving

namespace {

// The temporary file of the save in progress, for the signal clean-up; empty
// when there is none. Only save_file_whole() writes it, with the signals held.
char g_save_temp[4096];

void RemoveSaveTemp() {
  if (g_save_temp[0] != '\0') unlink(g_save_temp);
}

void ForgetSaveTemp() {
  g_save_temp[0] = '\0';
  remove_termination_cleanup(&RemoveSaveTemp);
}

void AbandonSaveTemp() {
  TerminationHeld held;
  RemoveSaveTemp();
  ForgetSaveTemp();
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
SaveTarget TargetOf(const std::string& name, Replaced* old) {
  if (lstat(name.c_str(), &old->st) != 0 || !S_ISREG(old->st.st_mode)) return SaveTarget::kNew;
  old->exists = true;
  const bool writable =
      (old->st.st_mode & 0222) != 0 && faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
  return writable ? SaveTarget::kReplaces : SaveTarget::kRefused;
}

// NAME's folder, "." for a bare name.
std::string FolderOf(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The temporary file's unique part: mkstemp's six characters.
constexpr size_t kUniqueLength = 6;

// Whether a folder entry is a save's temporary file of this prefix.
bool IsSaveTempName(const char* entry, const char* temp_prefix) {
  const size_t prefix = std::strlen(temp_prefix);
  return std::strncmp(entry, temp_prefix, prefix) == 0 &&
         std::strlen(entry) == prefix + kUniqueLength;
}

// Removes the temporary files of this prefix in FOLDER that no save holds
// locked: those of a save that was killed (SIGKILL, a power cut) before it
// could remove its own. A save in progress holds its lock until its rename.
void RemoveStaleSaveTemps(const std::string& folder, const char* temp_prefix) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const struct dirent* entry = readdir(dir)) {
    if (!IsSaveTempName(entry->d_name, temp_prefix)) continue;
    const int fd =
        openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // Removed while locked by this run, so that no save takes it meanwhile.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  closedir(dir);
}

// Makes the temporary file beside the name, noted for the signal clean-up
// and locked (flock) for as long as its descriptor, or a copy of it, is open.
// A later save's sweep may remove a file between its making and its lock:
// one found removed then is made anew.
int MakeSaveTemp(const std::string& name, const char* temp_prefix) {
  const std::string folder = FolderOf(name);
  const std::string pattern =
      (name.find('/') == std::string::npos ? "" : folder + "/") + temp_prefix + "XXXXXX";
  if (pattern.size() >= sizeof g_save_temp) {
    errno = ENAMETOOLONG;
    return -1;
  }
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    TerminationHeld held;
    std::strcpy(g_save_temp, pattern.c_str());
    add_termination_cleanup(&RemoveSaveTemp, CleanupKind::kUnfinishedWork);
    int file = mkstemp(g_save_temp);
    if (file < 0) {
      ForgetSaveTemp();
      return -1;
    }
    struct stat st;
    // A file system without locks saves all the same, unguarded.
    const bool locked = flock(file, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK ||
                        errno == EOPNOTSUPP || errno == EINVAL;
    if (locked && fstat(file, &st) == 0 && st.st_nlink > 0) return file;
    ::close(file);
    RemoveSaveTemp();
    ForgetSaveTemp();
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

SaveTarget save_target(const std::string& name) {
  Replaced old;
  return TargetOf(name, &old);
}

SaveResult save_file_whole(const std::string& name, const std::string& bytes,
                           const char* temp_prefix) {
  SaveResult result;
  Replaced old;
  if (TargetOf(name, &old) == SaveTarget::kRefused) {
    result.outcome = SaveResult::kCannotCreate;
    result.error = EACCES;
    return result;
  }
  RemoveStaleSaveTemps(FolderOf(name), temp_prefix);
  int file = MakeSaveTemp(name, temp_prefix);
  if (file < 0) {
    result.outcome = SaveResult::kCannotCreate;
    result.error = errno;
    return result;
  }
  // The lock lives with the open file: a copy keeps it past the close that
  // tells whether the data went out, until the rename is done.
  const int lock = fcntl(file, F_DUPFD_CLOEXEC, 3);
  // A size limit must fail the write, not end the process.
  void (*old_xfsz)(int) = std::signal(SIGXFSZ, SIG_IGN);
  SetPermissions(file, old);
  bool ok = WriteAll(file, bytes) && fsync(file) == 0;
  int error = errno;
  if (close(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  std::signal(SIGXFSZ, old_xfsz);
  if (ok) {
    TerminationHeld held;
    ok = rename(g_save_temp, name.c_str()) == 0;
    error = errno;
    if (ok) ForgetSaveTemp();
  }
  if (lock >= 0) ::close(lock);
  if (!ok) {
    AbandonSaveTemp();
    result.outcome = SaveResult::kCannotWrite;
    result.error = error;
    return result;
  }
  // Make the rename itself durable. The file is saved either way.
  int dir = open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  result.folder_flushed = dir >= 0 && fsync(dir) == 0;
  result.folder_flush_error = result.folder_flushed ? 0 : errno;
  if (dir >= 0) close(dir);
  return result;
}

// ---------------------------------------------------------------- keeping

bool write_private_file_now(const char* temp, const char* name, const FilePiece* pieces,
                            int count) {
  int file = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return false;
  // An emptied file of an earlier run keeps its mode: this user's only.
  bool ok = fchmod(file, 0600) == 0;
  for (int i = 0; ok && i < count; ++i) {
    size_t done = 0;
    while (ok && done < pieces[i].size) {
      ssize_t n = write(file, pieces[i].bytes + done, pieces[i].size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = ENOSPC;
        ok = false;
      } else {
        done += static_cast<size_t>(n);
      }
    }
  }
  ok = ok && fsync(file) == 0;
  int error = errno;
  if (close(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp, name) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp);
    errno = error;
  }
  return ok;
}

bool make_private_folders(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::string::size_type slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !make_private_folders(path.substr(0, slash)))
    return false;
  return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool folder_writable(const std::string& path) {
  return faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string name_refusal(const std::string&) { return ""; }

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

std::string folder_of(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder == "/" ? folder + name : folder + "/" + name;
}

// ---------------------------------------------------------------- outputs

namespace {

// Whether an output opened as HOW may be written, by the kind st says:
// 0, or the POSIX error.
int RefusalOf(const struct stat& st, OutputOpen how) {
  if (S_ISREG(st.st_mode) || (how == OutputOpen::kAsItIs && S_ISCHR(st.st_mode))) return 0;
  return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

int Refused(int fd, int error) {
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace

int open_output(const std::string& path, OutputOpen how, unsigned new_mode) {
  const int flags = O_WRONLY | O_CLOEXEC;
  if (how == OutputOpen::kNew)
    return ::open(path.c_str(), flags | O_CREAT | O_EXCL, static_cast<mode_t>(new_mode));
  // Looked at before the open, so that a FIFO or a socket is never opened,
  // and again once open, as it may have changed meanwhile. O_NONBLOCK: a
  // FIFO put there since is not waited for.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && RefusalOf(st, how) != 0) {
    errno = RefusalOf(st, how);
    return -1;
  }
  const int create = how == OutputOpen::kEmptied ? O_CREAT : 0;
  const int fd =
      ::open(path.c_str(), flags | create | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(new_mode));
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0) return Refused(fd, errno);
  if (RefusalOf(st, how) != 0) return Refused(fd, RefusalOf(st, how));
  if (how == OutputOpen::kEmptied && ftruncate(fd, 0) != 0) return Refused(fd, errno);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int make_unique_file(std::string* path) {
  std::string made = *path;
  const int fd = mkstemp(made.data());
  if (fd < 0) return -1;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  *path = made;
  return fd;
}

unsigned mode_for_replacing(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 0777;
  return 0666 & ~CurrentUmask();
}

bool set_mode(int descriptor, unsigned mode) {
  return fchmod(descriptor, static_cast<mode_t>(mode)) == 0;
}

bool flush_to_disk(int descriptor) { return fsync(descriptor) == 0; }

bool rename_replacing(const char* from, const char* to) { return ::rename(from, to) == 0; }

bool remove_file(const char* path) { return ::unlink(path) == 0; }

// ---------------------------------------------------------------- built in

bool read_built_in_file(const std::string&, size_t, std::string* bytes) {
  bytes->clear();
  return false;
}

// ---------------------------------------------------------------- folders

bool make_folders(const std::string& path, std::string* reason) {
  // Each prefix that ends before a separator, then the whole path.
  for (std::string::size_type end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (!folder.empty() && ::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      if (reason != nullptr) *reason = std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) break;
  }
  if (file_kind(path) == FileKind::kDirectory) return true;
  errno = path.empty() ? ENOENT : ENOTDIR;
  if (reason != nullptr) *reason = std::strerror(errno);
  return false;
}

std::vector<std::string> folder_entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return names;
  while (const struct dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  return names;
}

std::string resolved_path(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// ---------------------------------------------------------------- places

std::string executable_dir() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string exe(path);
  std::string::size_type slash = exe.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : exe.substr(0, slash));
}

std::string settings_dir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
  return "";
}

std::string shown_path(const std::string& path) { return path; }

const char* no_settings_dir_reason() {
  return "neither HOME nor XDG_CONFIG_HOME is an absolute path";
}

std::string state_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state";
  return "";
}

// ---------------------------------------------------------------- modules

const char* module_suffix() { return ".so"; }

bool is_readable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool load_module(const std::string& path, std::string* error) {
  // Stays open for the rest of the process when it opens.
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) return true;
  const char* why = dlerror();
  if (error != nullptr) *error = why != nullptr ? why : path;
  return false;
}

// ---------------------------------------------------------------- streams

bool is_terminal(Stream stream) {
  const int fd = stream == Stream::kInput    ? STDIN_FILENO
                 : stream == Stream::kOutput ? STDOUT_FILENO
                                             : STDERR_FILENO;
  return isatty(fd) == 1;
}

namespace {

// Holds descriptor fd, when closed, on /dev/null: true when it was closed.
bool HoldOnNull(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  // The lowest free descriptor is fd itself, as those below it are open.
  const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (null >= 0 && null != fd) {
    dup2(null, fd);
    ::close(null);
  }
  return true;
}

}  // namespace

ClosedStreams hold_closed_standard_streams() {
  ClosedStreams closed;
  closed.input = HoldOnNull(STDIN_FILENO);
  closed.output = HoldOnNull(STDOUT_FILENO);
  closed.error = HoldOnNull(STDERR_FILENO);
  return closed;
}

void write_stream_now(Stream stream, const char* bytes, size_t size) {
  const int fd = stream == Stream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// ---------------------------------------------------------------- the end

void before_process_end(int) {}

// ---------------------------------------------------------------- memory

// calloc's large blocks are fresh pages that are zero until touched; where
// calloc does not align, the memory is cleared by hand.
void* allocate_zeroed_aligned(size_t alignment, size_t bytes) {
  void* p = std::calloc(1, bytes);
  if (p != nullptr && reinterpret_cast<uintptr_t>(p) % alignment == 0) return p;
  std::free(p);
  p = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
  if (p != nullptr) std::memset(p, 0, bytes);
  return p;
}

void free_zeroed_aligned(void* memory) { std::free(memory); }

}  // namespace platform
}  // namespace dos
