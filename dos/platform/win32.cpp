// The platform seam on Windows (mingw-w64). Paths arrive as UTF-8 and reach
// the system through its wide-character calls; errors leave as POSIX errors
// with strerror's words, so that messages read as on Linux.
//
// A save is a temporary file beside the name, written through to the disk,
// then put over the name by ReplaceFileW (which keeps the old file's
// attributes and security) or, for a new name, MoveFileExW with
// write-through. The outputs are C-runtime descriptors of the wide-character
// opens, always binary. The front ends are linked into the programs: there
// are no modules to load.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>

#include "dos/system/device_names.h"
#include "dos/platform/platform.h"
#include "dos/platform/win32_parts.h"
#include "dos/system/regular_file.h"
#include "dos/system/termination.h"

namespace dos {
namespace win32 {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return L"";
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return L"";
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), n);
  // A name with a NUL inside names no file.
  return wide.find(L'\0') == std::wstring::npos ? wide : L"";
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return "";
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

int PosixError(unsigned long win32_error) {
  switch (win32_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
  }
}

}  // namespace win32

namespace platform {
namespace {

using win32::PosixError;
using win32::Utf8;
using win32::Wide;

// errno and *reason from the last Win32 error; false, for returning.
bool Failed(std::string* reason, int error) {
  errno = error;
  if (reason != nullptr) *reason = std::strerror(error);
  return false;
}

bool Failed(std::string* reason) { return Failed(reason, PosixError(GetLastError())); }

// A handle that is closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (open()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// A device's name (CON, NUL, COM1 ...), in any folder, opens the device,
// which may wait for it: such a name is never opened to be read.
bool NamesADevice(const std::string& path) {
  const std::string::size_type cut = path.find_last_of("/\\:");
  return is_device_name(path.c_str() + (cut == std::string::npos ? 0 : cut + 1));
}

bool NotARegularFile(std::string* reason) {
  errno = EINVAL;
  if (reason != nullptr) *reason = "not a regular file";
  return false;
}

// Opens PATH for reading, folders too (to tell them), without waiting on
// anyone: a file that others have open for writing or deleting is read.
HANDLE OpenForReading(const std::wstring& path, bool follow_links) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (!follow_links) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     flags, nullptr);
}

FileKind KindOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info, bool follow_links) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileKind::kOther;  // a device, a pipe
  if (!GetFileInformationByHandle(handle, info)) return FileKind::kUnknown;
  if (!follow_links && (info->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return FileKind::kOther;
  if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileKind::kDirectory;
  return FileKind::kRegular;
}

// Six letters at a time for a new file's name, from the process and the
// time, so that two runs at once rarely try the same name first (CREATE_NEW
// settles it when they do).
class UniqueNames {
 public:
  std::wstring next() {
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::wstring letters;
    for (int i = 0; i < 6; ++i) {
      seed_ = seed_ * 6364136223846793005u + 1442695040888963407u;
      letters += kLetters[(seed_ >> 33) % 36];
    }
    return letters;
  }

 private:
  uint64_t seed_ = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
};
constexpr int kUniqueAttempts = 100;

bool NameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.known = true;
  identity.device = info.dwVolumeSerialNumber;
  identity.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return identity;
}

}  // namespace

FileKind file_kind(const std::string& path, bool follow_links) {
  if (NamesADevice(path)) return FileKind::kOther;
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return FileKind::kMissing;
  }
  Handle file(OpenForReading(wide, follow_links));
  if (!file.open()) {
    const int error = PosixError(GetLastError());
    errno = error;
    if (error == ENOENT || error == ENOTDIR) return FileKind::kMissing;
    // A file that this user may not open is still there: ask its attributes.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kUnsearchable;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kDirectory : FileKind::kRegular;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  return KindOf(file.get(), &info, follow_links);
}

FileIdentity regular_file_identity(const std::string& path) {
  if (NamesADevice(path)) return FileIdentity{};
  Handle file(OpenForReading(Wide(path), false));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.open() || KindOf(file.get(), &info, false) != FileKind::kRegular) return FileIdentity{};
  return IdentityOf(info);
}

bool read_file_prefix(const std::string& path, size_t max_bytes, std::string* bytes,
                      std::string* reason, FileIdentity* identity) {
  bytes->clear();
  if (NamesADevice(path)) return NotARegularFile(reason);
  const std::wstring wide = Wide(path);
  if (wide.empty()) return Failed(reason, ENOENT);
  Handle file(OpenForReading(wide, true));
  if (!file.open()) return Failed(reason);
  BY_HANDLE_FILE_INFORMATION info{};
  switch (KindOf(file.get(), &info, true)) {
    case FileKind::kRegular: break;
    case FileKind::kDirectory: return Failed(reason, EISDIR);
    case FileKind::kUnknown: return Failed(reason);
    default: return NotARegularFile(reason);
  }
  if (identity != nullptr) *identity = IdentityOf(info);
  char chunk[65536];
  while (bytes->size() < max_bytes) {
    const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, max_bytes - bytes->size()));
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk, want, &got, nullptr)) return Failed(reason);
    if (got == 0) break;
    bytes->append(chunk, got);
  }
  return true;
}

SaveTarget save_target(const std::string& name) {
  const std::wstring wide = Wide(name);
  const DWORD attributes =
      wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SaveTarget::kNew;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return SaveTarget::kNew;  // not a regular file: the save makes its own (and fails for a folder)
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return SaveTarget::kRefused;
  // A file this user may not write: opening it so tells.
  Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, 0, nullptr));
  if (!file.open() && GetLastError() == ERROR_ACCESS_DENIED) return SaveTarget::kRefused;
  return SaveTarget::kReplaces;
}

namespace {

// The temporary file of the save in progress, for the clean-up; empty when
// there is none. Written only with the ending held.
wchar_t g_save_temp[32768];

void RemoveSaveTemp() {
  if (g_save_temp[0] != L'\0') DeleteFileW(g_save_temp);
}

void ForgetSaveTemp() {
  g_save_temp[0] = L'\0';
  remove_termination_cleanup(&RemoveSaveTemp);
}

// PATH made absolute (ReplaceFileW is not dependable with relative names);
// "" stays "".
std::wstring FullPath(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring full(32768, L'\0');
  const DWORD n =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  return full;
}

// NAME's folder with its separator ("" for the current one).
std::wstring FolderOf(const std::wstring& name) {
  const std::wstring::size_type cut = name.find_last_of(L"/\\:");
  return cut == std::wstring::npos ? L"" : name.substr(0, cut + 1);
}

// Removes the temporary files of this prefix beside NAME that no save has
// open: those of a save that was killed before it could remove its own. A
// save in progress holds its file open unshared, so it cannot be removed.
void RemoveStaleSaveTemps(const std::wstring& name, const char* prefix) {
  const std::wstring base = FolderOf(name) + Wide(prefix);
  const size_t length = Wide(prefix).size() + 6;  // UniqueNames' six letters
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((base + L"??????").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (std::wcslen(found.cFileName) != length) continue;
    DeleteFileW((FolderOf(name) + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Makes the temporary file beside NAME and notes it for the clean-up; the
// handle, or INVALID_HANDLE_VALUE with the Win32 error kept.
HANDLE MakeSaveTemp(const std::wstring& name, const char* prefix) {
  const std::wstring base = FolderOf(name) + Wide(prefix);
  UniqueNames names;
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    const std::wstring temp = base + names.next();
    if (temp.size() >= sizeof g_save_temp / sizeof g_save_temp[0]) break;
    HANDLE file;
    DWORD error;
    {
      TerminationHeld held;
      std::wcscpy(g_save_temp, temp.c_str());
      add_termination_cleanup(&RemoveSaveTemp, CleanupKind::kUnfinishedWork);
      file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
      error = GetLastError();
      if (file == INVALID_HANDLE_VALUE) ForgetSaveTemp();
    }
    if (file != INVALID_HANDLE_VALUE) return file;
    if (!NameTaken(error)) {
      SetLastError(error);
      return INVALID_HANDLE_VALUE;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    DWORD wrote = 0;
    if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

// Puts the temporary file over NAME: ReplaceFileW where NAME is a file (its
// attributes and security go to the new file), else a write-through move.
// ReplaceFileW may fail after it removed the old file and before the new one
// took its name (ERROR_UNABLE_TO_MOVE_REPLACEMENT): the move then finishes it.
// A folder of that name is not replaced (EISDIR, as POSIX's rename says).
// 0, or the POSIX error.
int PutInPlace(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    if (ReplaceFileW(name.c_str(), g_save_temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
      return 0;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT)
      return PosixError(error);
  }
  if (MoveFileExW(g_save_temp, name.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return PosixError(GetLastError());
}

}  // namespace

SaveResult save_file_whole(const std::string& name, const std::string& bytes,
                           const char* temp_prefix) {
  SaveResult result;
  const std::wstring wide = FullPath(Wide(name));
  if (wide.empty() || save_target(name) == SaveTarget::kRefused) {
    result.outcome = SaveResult::kCannotCreate;
    result.error = wide.empty() ? ENOENT : EACCES;
    return result;
  }
  RemoveStaleSaveTemps(wide, temp_prefix);
  Handle file(MakeSaveTemp(wide, temp_prefix));
  if (!file.open()) {
    result.outcome = SaveResult::kCannotCreate;
    result.error = PosixError(GetLastError());
    return result;
  }
  bool ok = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
  int error = ok ? 0 : PosixError(GetLastError());
  if (!CloseHandle(file.release()) && ok) {
    ok = false;
    error = PosixError(GetLastError());
  }
  if (ok) {
    TerminationHeld held;
    error = PutInPlace(wide);
    ok = error == 0;
    if (ok) ForgetSaveTemp();
  }
  if (!ok) {
    TerminationHeld held;
    RemoveSaveTemp();
    ForgetSaveTemp();
    result.outcome = SaveResult::kCannotWrite;
    result.error = error;
  }
  return result;
}

// ---------------------------------------------------------------- outputs

// ---------------------------------------------------------------- keeping

// The console's events come on a thread of their own, so the clean-up that
// calls this may convert and allocate.
bool write_private_file_now(const char* temp, const char* name, const FilePiece* pieces,
                            int count) {
  const std::wstring wide_temp = Wide(temp), wide_name = Wide(name);
  if (wide_temp.empty() || wide_name.empty()) {
    errno = ENOENT;
    return false;
  }
  Handle file(CreateFileW(wide_temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.open()) {
    errno = PosixError(GetLastError());
    return false;
  }
  bool ok = true;
  for (int i = 0; ok && i < count; ++i)
    ok = WriteAll(file.get(), std::string(pieces[i].bytes, pieces[i].size));
  ok = ok && FlushFileBuffers(file.get());
  const int error = ok ? 0 : PosixError(GetLastError());
  CloseHandle(file.release());
  if (ok && MoveFileExW(wide_temp.c_str(), wide_name.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  const int failure = ok ? PosixError(GetLastError()) : error;
  DeleteFileW(wide_temp.c_str());
  errno = failure;
  return false;
}

bool make_private_folders(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return false;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::string::size_type slash = path.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0 && path[slash - 1] != ':' &&
      !make_private_folders(path.substr(0, slash)))
    return false;
  if (CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return true;
  errno = PosixError(GetLastError());
  return false;
}

// A folder's permissions are the system's to weigh: a file made and removed
// there tells.
bool folder_writable(const std::string& path) {
  std::string probe = path + "/.zentar-probe-XXXXXX";
  const int file = make_unique_file(&probe);
  if (file < 0) return false;
  _close(file);
  remove_file(probe.c_str());
  return true;
}

std::string name_refusal(const std::string& name) {
  for (const char c : name)
    if (std::strchr("*?\"<>|:", c) != nullptr)
      return std::string("Windows does not allow '") + c + "' in a name";
  return "";
}

unsigned long process_id() { return GetCurrentProcessId(); }

std::string folder_of(const std::string& path) {
  const std::string::size_type cut = path.find_last_of("/\\:");
  if (cut == std::string::npos) return "";
  // "C:ZBBS.APP" is in the drive's current folder, "C:\ZBBS.APP" in its root.
  if (path[cut] == ':' || (cut == 2 && path[1] == ':') || cut == 0) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return last == '/' || last == '\\' || last == ':' ? folder + name : folder + "/" + name;
}

int open_output(const std::string& path, OutputOpen how, unsigned new_mode) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return -1;
  }
  // Windows' read-only attribute is the only permission it keeps.
  const int permission = (new_mode & 0222) != 0 ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
  const int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
  const bool device = NamesADevice(path);
  if (how == OutputOpen::kNew) {
    if (!device) return _wopen(wide.c_str(), flags | _O_CREAT | _O_EXCL, permission);
    errno = EEXIST;  // a device's name is always taken
    return -1;
  }
  // Looked at before the open, so that a device (which may wait) or a pipe
  // is never opened unless asked for, and again once open.
  const bool device_allowed = how == OutputOpen::kAsItIs && device;
  switch (file_kind(path)) {
    case FileKind::kDirectory: errno = EISDIR; return -1;
    case FileKind::kOther:
      if (device_allowed) break;
      errno = EINVAL;
      return -1;
    default: break;
  }
  const int fd =
      _wopen(wide.c_str(), flags | (how == OutputOpen::kEmptied ? _O_CREAT : 0), permission);
  if (fd < 0) {
    // CON in a process without a console: the device is not there (as
    // Linux's /dev/tty without a terminal), not a bad descriptor.
    if (device && errno == EBADF) errno = ENXIO;
    return -1;
  }
  const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  int error = 0;
  if (type != FILE_TYPE_DISK && !(type == FILE_TYPE_CHAR && device_allowed))
    error = EINVAL;
  else if (how == OutputOpen::kEmptied && _chsize(fd, 0) != 0)
    error = errno;
  if (error == 0) return fd;
  _close(fd);
  errno = error;
  return -1;
}

int make_unique_file(std::string* path) {
  const std::string::size_type cut = path->size() < 6 ? 0 : path->size() - 6;
  if (path->compare(cut, std::string::npos, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  const std::wstring base = Wide(path->substr(0, cut));
  if (base.empty() && cut > 0) {
    errno = ENOENT;
    return -1;
  }
  UniqueNames names;
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    const std::wstring letters = names.next();
    // Others may read it and remove it (a clean-up on another thread).
    HANDLE file = CreateFileW((base + letters).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (NameTaken(error)) continue;
      errno = PosixError(error);
      return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(file);
      DeleteFileW((base + letters).c_str());
      errno = EMFILE;
      return -1;
    }
    path->replace(cut, std::string::npos, Utf8(letters));
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// Windows keeps no POSIX permissions: a new file is one anybody may write
// who may write the folder, as the replaced file was.
unsigned mode_for_replacing(const std::string&) { return 0666; }

bool set_mode(int, unsigned) { return true; }

bool flush_to_disk(int descriptor) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (FlushFileBuffers(handle)) return true;
  errno = GetFileType(handle) == FILE_TYPE_DISK ? PosixError(GetLastError()) : EINVAL;
  return false;
}

bool rename_replacing(const char* from, const char* to) {
  const std::wstring wide_from = Wide(from), wide_to = Wide(to);
  if (wide_from.empty() || wide_to.empty()) {
    errno = ENOENT;
    return false;
  }
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  errno = PosixError(GetLastError());
  return false;
}

bool remove_file(const char* path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) {
    errno = ENOENT;
    return false;
  }
  return _wunlink(wide.c_str()) == 0;
}

// ---------------------------------------------------------------- built in

// The programs' resources of type RCDATA, named as the files (upper case,
// as the resource compiler keeps names): cmake/windows/zentar.rc.in.
bool read_built_in_file(const std::string& name, size_t max_bytes, std::string* bytes) {
  bytes->clear();
  std::wstring wide = Wide(name);
  if (wide.empty() || wide.find_first_of(L"/\\:") != std::wstring::npos) return false;
  for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towupper(c));
  HRSRC found = FindResourceW(nullptr, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  const size_t size = std::min<size_t>(SizeofResource(nullptr, found), max_bytes);
  bytes->assign(static_cast<const char*>(data), size);
  return true;
}

// ---------------------------------------------------------------- folders

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Whether the first LENGTH characters of PATH are only its root, which is
// never made: nothing, a separator, C:, C:\, \\server\share.
bool IsRoot(const std::wstring& path, std::wstring::size_type length) {
  const std::wstring head = path.substr(0, length);
  if (head.find_first_not_of(L"/\\") == std::wstring::npos) return true;
  if (head.size() >= 2 && head[1] == L':' &&
      head.find_first_not_of(L"/\\", 2) == std::wstring::npos)
    return true;
  if (head.size() >= 2 && IsSeparator(head[0]) && IsSeparator(head[1]))
    return std::count_if(head.begin(), head.end(), IsSeparator) < 4;
  return false;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool make_folders(const std::string& path, std::string* reason) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return Failed(reason, ENOENT);
  for (std::wstring::size_type end = 0; end != std::wstring::npos;) {
    end = wide.find_first_of(L"/\\", end + 1);
    const std::wstring::size_type length = end == std::wstring::npos ? wide.size() : end;
    if (IsRoot(wide, length)) continue;
    const std::wstring folder = wide.substr(0, length);
    if (IsFolder(folder) || CreateDirectoryW(folder.c_str(), nullptr)) continue;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS && IsFolder(folder)) continue;
    // A file where a folder should be.
    return Failed(reason, NameTaken(error) ? ENOTDIR : PosixError(error));
  }
  return true;
}

std::vector<std::string> folder_entries(const std::string& dir) {
  std::vector<std::string> names;
  const std::wstring wide = Wide(dir);
  if (wide.empty()) return names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((wide + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::string resolved_path(const std::string& path) {
  if (NamesADevice(path)) return "";
  Handle file(OpenForReading(Wide(path), true));
  if (!file.open()) return "";
  std::wstring full(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(file.get(), full.data(),
                                            static_cast<DWORD>(full.size()), FILE_NAME_NORMALIZED);
  if (n == 0 || n >= full.size()) return "";
  full.resize(n);
  // The system's long-path form, \\?\C:\... or \\?\UNC\server\..., as a user writes it.
  if (full.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    full.replace(0, 8, L"\\\\");
  else if (full.compare(0, 4, L"\\\\?\\") == 0)
    full.erase(0, 4);
  return Utf8(full);
}

// ---------------------------------------------------------------- places

std::string executable_dir() {
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return ".";
  path.resize(n);
  const std::wstring::size_type cut = path.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return ".";
  std::string dir = Utf8(path.substr(0, cut));
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir.empty() ? "." : dir;
}

std::string settings_dir() {
  const wchar_t* app_data = _wgetenv(L"APPDATA");
  if (app_data == nullptr || app_data[0] == L'\0') return "";
  std::string dir = Utf8(app_data);
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir;
}

std::string shown_path(const std::string& path) {
  std::string shown = path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

const char* no_settings_dir_reason() { return "APPDATA is not set"; }

std::string state_dir() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0') return "";
  std::string dir = Utf8(local);
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir;
}

const char* module_suffix() { return ".dll"; }

bool is_readable(const std::string& path) { return _waccess(Wide(path).c_str(), 4) == 0; }

bool load_module(const std::string& path, std::string* error) {
  *error = "cannot open " + path + ": the front ends of this build are linked into the program";
  return false;
}

bool is_terminal(Stream stream) {
  const int fd = stream == Stream::kInput ? 0 : stream == Stream::kOutput ? 1 : 2;
  return _isatty(fd) != 0;
}

namespace {

// Asking about a closed descriptor is an "invalid parameter" to the C
// runtime, which would end the process: it only says so, while asked.
void IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

// Holds C-runtime descriptor fd, when it has no handle, on NUL: true when
// it had none.
bool HoldOnNull(int fd) {
  const _invalid_parameter_handler before = _set_invalid_parameter_handler(&IgnoreInvalidParameter);
  const intptr_t handle = _get_osfhandle(fd);
  _set_invalid_parameter_handler(before);
  if (handle != -1 && handle != -2) return false;
  const int null = _open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
  if (null >= 0 && null != fd) {
    _dup2(null, fd);
    _close(null);
  }
  return true;
}

}  // namespace

ClosedStreams hold_closed_standard_streams() {
  ClosedStreams closed;
  closed.input = HoldOnNull(0);
  closed.output = HoldOnNull(1);
  closed.error = HoldOnNull(2);
  return closed;
}

void write_stream_now(Stream stream, const char* bytes, size_t size) {
  const HANDLE out = GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE)
    WriteFile(out, bytes, static_cast<DWORD>(size), &written, nullptr);
}

// ---------------------------------------------------------------- the end

namespace {

// Whether the console is this process's alone (Explorer made it for the
// program; a command prompt's console has the prompt in it too) and the
// standard error is that console, not a file or a pipe.
bool OwnConsoleHoldsTheErrors() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// The console's lines down to the cursor, without their trailing blanks
// and the blank lines before the first words; at most the last max_lines.
std::wstring ConsoleText(int max_lines) {
  HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return L"";
  Handle owned(console);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info) || info.dwSize.X <= 0) return L"";
  const SHORT last = info.dwCursorPosition.X > 0 ? info.dwCursorPosition.Y
                                                 : static_cast<SHORT>(info.dwCursorPosition.Y - 1);
  const SHORT first = static_cast<SHORT>(std::max(0, last - max_lines + 1));
  std::wstring text, row(static_cast<size_t>(info.dwSize.X), L' ');
  for (SHORT y = first; y <= last; ++y) {
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), {0, y},
                                     &read))
      break;
    std::wstring line = row.substr(0, read);
    line.erase(line.find_last_not_of(L' ') + 1);
    if (text.empty() && line.empty()) continue;
    text += line + L"\n";
  }
  return text;
}

}  // namespace

void before_process_end(int status) {
  static bool shown = false;
  if (shown || status == 0 || status >= 128 || !OwnConsoleHoldsTheErrors()) return;
  shown = true;
  std::fflush(stdout);
  std::fflush(stderr);
  std::wstring text = ConsoleText(30);
  if (text.empty()) text = L"The program ended with status " + std::to_wstring(status) + L".";
  MessageBoxW(nullptr, text.c_str(), L"ZENTAR-NET Application",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

void* allocate_zeroed_aligned(size_t alignment, size_t bytes) {
  void* memory = _aligned_malloc(bytes == 0 ? 1 : bytes, alignment);
  if (memory != nullptr) std::memset(memory, 0, bytes);
  return memory;
}

void free_zeroed_aligned(void* memory) { _aligned_free(memory); }

}  // namespace platform

extern "C" void zentar_before_process_end(int status) { platform::before_process_end(status); }

int open_regular_file(const std::string& path, std::string* reason) {
  if (platform::NamesADevice(path)) {
    platform::NotARegularFile(reason);
    return -1;
  }
  const std::wstring wide = win32::Wide(path);
  if (wide.empty()) {
    platform::Failed(reason, ENOENT);
    return -1;
  }
  platform::Handle file(platform::OpenForReading(wide, true));
  if (!file.open()) {
    platform::Failed(reason);
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  switch (platform::KindOf(file.get(), &info, true)) {
    case platform::FileKind::kRegular: break;
    case platform::FileKind::kDirectory: platform::Failed(reason, EISDIR); return -1;
    case platform::FileKind::kUnknown: platform::Failed(reason); return -1;
    default: platform::NotARegularFile(reason); return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    platform::Failed(reason, EMFILE);
    return -1;
  }
  file.release();  // the descriptor owns it now
  return fd;
}

}  // namespace dos
