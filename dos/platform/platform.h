// The operating system, behind one seam. Everything the machine, the host and
// the program need from the system beyond the C++ standard library is asked
// for here: files read whole, a file saved whole, the kinds of files, the
// outputs' opening, renaming and removal, the hold of the endings from
// outside, the executable's folder, front-end modules, the settings place,
// terminals and aligned memory. One source file per platform implements it, chosen by the
// build: posix.cpp (Linux, the BSDs, macOS, Emscripten) and win32.cpp.
//
// Also implemented per platform, with their promises in their own headers:
//   dos/system/termination.h    the one handler of the terminating and crash
//                        signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT; SIGSEGV,
//                        ...), its clean-ups and the deferred interrupt. A
//                        process ended from outside ends with the signal's
//                        own status (a shell shows 130 for SIGINT); where the
//                        system has no signals, the nearest events (a console
//                        control event) run the same clean-ups and end with
//                        status 128 + the POSIX signal number (130, 143, 129).
//   dos/system/regular_file.h   open_regular_file(): a C-runtime descriptor (read(),
//                        close(); _read(), _close() on Windows) of a regular
//                        file opened without blocking.
//
// Errors: a function that fails says why in *reason as one short phrase, the
// text that strerror() gives for the POSIX error ("No such file or
// directory", "Permission denied", "Is a directory") or one of the phrases
// named at the function, and leaves errno set to the POSIX error constant
// (ENOENT, EACCES, EISDIR, EINVAL, ENOSPC, ...), so that messages read the
// same on every platform. Paths are UTF-8 byte strings with '/' as separator
// (a platform that uses another may take '/' and its own).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dos::platform {

// ---------------------------------------------------------------- files

// What a path names, following symbolic links unless follow_links is false
// (then a link is kOther). errno holds the POSIX error for kMissing,
// kUnsearchable and kUnknown.
enum class FileKind {
  kMissing,       // nothing of that name (ENOENT), or a name on the way is no folder (ENOTDIR)
  kUnsearchable,  // a folder on the way may not be looked into (EACCES)
  kRegular,
  kDirectory,
  kOther,    // a device, a FIFO, a socket, a link when not followed
  kUnknown,  // the system could not say (errno set: ELOOP, ENAMETOOLONG, EIO...)
};
FileKind file_kind(const std::string& path, bool follow_links = true);

// Which file a name stands for, to tell whether two names are one file.
struct FileIdentity {
  bool known = false;  // false: compare by name instead
  uint64_t device = 0;
  uint64_t file = 0;  // the inode; the file index on Windows
  bool operator==(const FileIdentity& other) const {
    return known && other.known && device == other.device && file == other.file;
  }
};
// The identity of the regular file PATH names itself (a symbolic link is not
// followed: a link is not the file). known false when it is no regular file.
FileIdentity regular_file_identity(const std::string& path);

// Reads the first max_bytes of the regular file PATH (all of a shorter one)
// into *bytes. Opens it without ever blocking (a FIFO or a device would hang
// the run) and only when it is a regular file (a symbolic link to one is
// fine). False with *reason and errno on failure: strerror's text when it
// cannot be opened ("No such file or directory"), "Is a directory" (EISDIR)
// for a folder, "not a regular file" (EINVAL) for another kind; on a read
// error strerror's text, *bytes then holding what was read before it.
// *identity, when given, is the opened file's.
bool read_file_prefix(const std::string& path, size_t max_bytes, std::string* bytes,
                      std::string* reason, FileIdentity* identity = nullptr);

// What a save under NAME would do with a file of that name (a symbolic link
// of that name is not followed: it would be replaced itself, as a new file).
enum class SaveTarget {
  kNew,       // no regular file of that name: a new file
  kReplaces,  // a regular file this user may replace
  kRefused,   // a regular file that is read-only or that this user may not write
};
SaveTarget save_target(const std::string& name);

// The outcome of save_file_whole().
struct SaveResult {
  enum Outcome {
    kSaved,         // the file is NAME, whole
    kCannotCreate,  // nothing was written: refused (save_target() kRefused) or no temporary file
    kCannotWrite,   // writing, flushing or renaming failed; nothing is left behind
  } outcome = kSaved;
  int error = 0;               // kCannotWrite: the POSIX error (ENOSPC, EFBIG, EIO, ...)
  bool folder_flushed = true;  // kSaved: false when the rename could not be made durable
  int folder_flush_error = 0;  // then why
};

// Saves BYTES as the file NAME, whole or not at all: written to a temporary
// file beside it (named temp_prefix + six characters, in NAME's folder),
// flushed to the disk, then renamed over NAME, and the folder flushed, so an
// existing file is only ever replaced by a complete new one. The temporary
// file is registered as unfinished work with dos/system/termination.h for as long
// as it exists, so a signal removes it; the steps of making, renaming and
// forgetting it are never cut in two by a signal. The new file takes over
// the permissions of the file it replaces and, as far as this user may give
// them, its owner and group (the group's permissions are dropped where its
// group cannot be kept); a new file gets 0666 less the umask. A size limit
// (SIGXFSZ) fails the write (EFBIG) instead of ending the process. The
// temporary file is held locked (POSIX: flock; Windows: open unshared)
// until it is renamed; each save first removes the temporary files of its
// prefix in that folder that nobody holds, left by a save that was killed.
SaveResult save_file_whole(const std::string& name, const std::string& bytes,
                           const char* temp_prefix);

// ---------------------------------------------------------------- folders

// Makes the folder PATH and every missing folder on the way to it; a folder
// that is there already is fine. False with *reason and errno (ENOTDIR when
// a name on the way, or PATH itself, is no folder; EACCES ...).
bool make_folders(const std::string& path, std::string* reason);

// The names in the folder DIR, without "." and "..", in no particular order;
// none when it cannot be read.
std::vector<std::string> folder_entries(const std::string& dir);

// The absolute path PATH stands for, links followed (the file's own name on
// a system that has no links); "" when it names nothing.
std::string resolved_path(const std::string& path);

// ---------------------------------------------------------------- built in

// Reads the first max_bytes of the file that the executable carries inside
// itself under NAME (a bare name: FONTLOW.DAT, CONSOLE.PSF) into *bytes. The
// Windows programs carry the data files and the console font as resources,
// so that the program alone (as Explorer runs it from inside the zip) works;
// false where there is no such file (always on POSIX, whose builds keep the
// data files in their folders).
bool read_built_in_file(const std::string& name, size_t max_bytes, std::string* bytes);

// ---------------------------------------------------------------- keeping
//
// The unfinished application kept between runs (dos/system/kept_form.h).

// One piece of a file written by write_private_file_now().
struct FilePiece {
  const char* bytes;
  size_t size;
};

// Writes the pieces, in order, as the file NAME for this user only (mode
// 0600): into the file TEMP beside it (made or emptied; a link there is not
// followed), flushed to the disk, then renamed over NAME, so NAME is always
// a whole file. False with errno, TEMP then removed. Async-signal-safe on
// POSIX (open, write, fsync, rename, unlink only): a termination clean-up
// may call it with paths and pieces prepared before.
bool write_private_file_now(const char* temp, const char* name, const FilePiece* pieces, int count);

// Makes the folder PATH and the folders on the way to it that are missing,
// for this user only (0700); true when it is there as a folder. False with
// errno.
bool make_private_folders(const std::string& path);

// Whether this user may make and rename files in the folder PATH. False with
// errno (EACCES, EROFS, ENOENT...).
bool folder_writable(const std::string& path);

// The reason the system does not allow NAME as a file name beyond what every
// system refuses ('/', control characters), such as "Windows does not allow
// '*' in a name"; "" when it takes it.
std::string name_refusal(const std::string& name);

// The folder part of PATH as given, without its last separator ("/" for a
// file in the root); "" for a bare name. Windows takes '\\' and a drive's
// "C:" too.
std::string folder_of(const std::string& path);
// The path of NAME in FOLDER (as folder_of() gives it; "" the current one).
std::string path_in_folder(const std::string& folder, const std::string& name);

// The running process's number, to tell its files from another run's.
unsigned long process_id();

// ---------------------------------------------------------------- outputs
//
// The outputs a run writes itself (dumps, recordings, screenshots, the
// trace) as C-runtime descriptors: write() and close() take them, fdopen()
// makes them streams; on Windows they are binary. None is inherited by a
// program the run starts.

// How open_output() treats what is already under the name.
enum class OutputOpen {
  // A regular file (a link to one is fine) or a new one, emptied. A folder is
  // refused (EISDIR), any other kind too (EINVAL), and nothing blocks: a
  // FIFO is never waited for, nor opened.
  kEmptied,
  // A new file only: EEXIST when the name is taken, by anything.
  kNew,
  // An existing regular file or character device (a terminal, /dev/null),
  // written as it is, not emptied. A folder is refused (EISDIR), any other
  // kind too (EINVAL), and nothing blocks.
  kAsItIs,
};
// Opens PATH for writing as HOW says: a descriptor, or -1 with errno. A new
// file gets new_mode (0666, 0644...) less the umask; Windows keeps only
// whether it may be written.
int open_output(const std::string& path, OutputOpen how, unsigned new_mode = 0666);

// Makes a new file, *path (a name ending in "XXXXXX") with those six
// characters chosen so that it is new, and opens it for writing, for this
// user only: the descriptor, or -1 with errno (*path then as it was).
int make_unique_file(std::string* path);

// The permissions of the regular file PATH names (a link followed), for a
// file that takes its place; for a new name, the user's usual ones (0666
// less the umask). Only the low nine bits.
unsigned mode_for_replacing(const std::string& path);
// Gives the open file those permissions. False with errno (EPERM where the
// file is not this user's); Windows keeps no such permissions: true there.
bool set_mode(int descriptor, unsigned mode);

// Writes the open file's data through to the disk. False with errno (EINVAL
// for what cannot be flushed: a pipe, a device).
bool flush_to_disk(int descriptor);

// Renames FROM to TO, replacing a file of that name at once (written
// through on Windows). False with errno.
bool rename_replacing(const char* from, const char* to);

// Removes the file PATH (a link itself, not what it names). False with
// errno. Safe in a termination clean-up (dos/system/termination.h): it allocates
// nothing on POSIX.
bool remove_file(const char* path);

// ---------------------------------------------------------------- endings

// While one lives, an ending from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT;
// a console's events on Windows) waits, so that a quick step is never cut in
// two (a file made and noted for the clean-up; renamed and forgotten). It
// comes when the last one goes. Implemented beside the termination handler
// (dos/system/termination.h).
class TerminationHeld {
 public:
  TerminationHeld();
  ~TerminationHeld();
  TerminationHeld(const TerminationHeld&) = delete;
  TerminationHeld& operator=(const TerminationHeld&) = delete;

 private:
  unsigned released_ = 0;  // the signals this hold blocked (POSIX), to release
};

// ---------------------------------------------------------------- places

// The folder of the running executable, without a trailing separator
// ("/" for the root); "." when the system cannot tell.
std::string executable_dir();

// The folder that holds per-user settings: $XDG_CONFIG_HOME when it is an
// absolute path, else $HOME/.config when $HOME is absolute; "" when there is
// none (the run then has no settings file). %APPDATA% on Windows.
std::string settings_dir();
// Why settings_dir has none, for a user who asks where the settings are:
// the variables it reads, as this platform names them.
const char* no_settings_dir_reason();

// PATH written as this system's users write paths: as it is on POSIX, with
// backslashes on Windows (C:\Users\...\zentar.conf), for the help's text.
std::string shown_path(const std::string& path);

// The folder that holds per-user state kept between runs: $XDG_STATE_HOME
// when it is an absolute path, else $HOME/.local/state when $HOME is
// absolute; "" when there is none. %LOCALAPPDATA% on Windows.
std::string state_dir();

// ---------------------------------------------------------------- modules

// The file name ending of a loadable module: ".so" (".dll" on Windows).
const char* module_suffix();
// Whether PATH can be opened for reading (a module worth trying).
bool is_readable(const std::string& path);
// Loads the module PATH for the rest of the process, running its static
// initialisers (a front end's registration). False with the system's own
// one-line reason in *error (dlerror()'s text; the path when there is none).
bool load_module(const std::string& path, std::string* error);

// ---------------------------------------------------------------- streams

enum class Stream { kInput, kOutput, kError };
// Whether the standard stream is a terminal (a console on Windows).
bool is_terminal(Stream stream);
// Writes the bytes on the standard stream at once, past the C library's
// buffers. Async-signal-safe on POSIX: a termination clean-up's last line.
void write_stream_now(Stream stream, const char* bytes, size_t size);

// Which standard streams the process was started without.
struct ClosedStreams {
  bool input = false, output = false, error = false;
};
// Puts the null device under each standard stream's descriptor (0, 1, 2)
// that is closed, so that no file the run opens later takes one of them (the
// farewell written into a GIF, a report into the trace). Called first thing
// in a run, before any file is opened; says which were closed.
ClosedStreams hold_closed_standard_streams();

// ---------------------------------------------------------------- the end

// The process is about to end with STATUS. Where the words of a failed run
// would go with it (Windows: a console that is the program's own, as
// Explorer gives a program it starts, closes with the process), they are
// shown again in a message box that waits for the user. Nothing for a good
// end (0), an ending from outside (128 and more), or where the user keeps
// what was written (a console of a command prompt, a file, a pipe; always on
// POSIX). Once per process.
void before_process_end(int status);

// ---------------------------------------------------------------- memory

// Zeroed memory of at least `bytes` at an address that is a multiple of
// alignment (a power of two, at most 4096), or null. Large blocks should be
// fresh pages that stay untouched until used (calloc's), so a big arena costs
// only what is used of it. Freed with free_zeroed_aligned only.
void* allocate_zeroed_aligned(size_t alignment, size_t bytes);
void free_zeroed_aligned(void* memory);

}  // namespace dos::platform
