// The platform seam's promises (dos/platform/platform.h) as the Windows file
// keeps them, cross-built and run under Wine: the kinds of files, reading a
// prefix with its errors, which file a name is, saving whole, the outputs,
// the hold of the ending, the places, aligned memory. Every path is UTF-8,
// and some go beyond ASCII.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>
#include <windows.h>

#include "dos/platform/platform.h"
#include "dos/system/regular_file.h"
#include "dos/system/termination.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using dos::platform::FileKind;
using dos::platform::OutputOpen;
using dos::platform::SaveResult;
using dos::platform::SaveTarget;

namespace {

// "Zürich Ω": no ANSI code page holds both.
const std::string kWide = "Z\xc3\xbcrich \xce\xa9";

// A fresh folder for the named case, named without the process: on Windows a
// death test's child is the program started again, and must find its
// parent's folder.
fs::path FreshDir(const std::string& name) {
  return FreshFolder(fs::temp_directory_path() / ("zentar-win32-" + name));
}

// The UTF-8 string of a path, as the seam takes it.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Win32Platform, TellsTheKindOfAPath) {
  const fs::path dir = FreshDir("kinds");
  Write(dir / "file", "x");
  Write(dir / Path(kWide), "x");
  fs::create_directories(dir / "folder");
  const struct {
    std::string path;
    FileKind kind;
  } cases[] = {
      {Utf8(dir / "file"), FileKind::kRegular},
      {Utf8(dir) + "/" + kWide, FileKind::kRegular},
      {Utf8(dir / "folder"), FileKind::kDirectory},
      {Utf8(dir / "none"), FileKind::kMissing},
      {Utf8(dir / "file" / "below"), FileKind::kMissing},
      {"NUL", FileKind::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::platform::file_kind(c.path), c.kind) << c.path;
}

TEST(Win32Platform, ReadsAPrefixAndSaysWhyNot) {
  const fs::path dir = FreshDir("read");
  Write(dir / Path(kWide), "0123456789");
  fs::create_directories(dir / "folder");
  std::string bytes, reason;
  ASSERT_TRUE(dos::platform::read_file_prefix(Utf8(dir) + "/" + kWide, 4, &bytes, &reason))
      << reason;
  EXPECT_EQ(bytes, "0123");
  const struct {
    std::string path;
    const char* reason;
    int error;
  } refused[] = {
      {Utf8(dir / "none"), "No such file or directory", ENOENT},
      {Utf8(dir / "folder"), "Is a directory", EISDIR},
      {"NUL", "not a regular file", EINVAL},
      {"CON", "not a regular file", EINVAL},
  };
  for (const auto& c : refused) {
    bytes = "left over";
    errno = 0;
    EXPECT_FALSE(dos::platform::read_file_prefix(c.path, 99, &bytes, &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_EQ(bytes, "") << c.path;
  }
}

TEST(Win32Platform, OpensARegularFileByItsUtf8Name) {
  const fs::path dir = FreshDir("open");
  Write(dir / Path(kWide), "bytes\r\n");
  std::string reason;
  const int fd = dos::open_regular_file(Utf8(dir) + "/" + kWide, &reason);
  ASSERT_GE(fd, 0) << reason;
  char text[16] = {};
  EXPECT_EQ(read(fd, text, sizeof text), 7);  // binary: the CR stays
  EXPECT_STREQ(text, "bytes\r\n");
  close(fd);
  EXPECT_LT(dos::open_regular_file("NUL", &reason), 0);
  EXPECT_EQ(reason, "not a regular file");
}

TEST(Win32Platform, KnowsWhichFileANameIs) {
  const fs::path dir = FreshDir("identity");
  Write(dir / "a", "a");
  Write(dir / "b", "b");
  fs::create_hard_link(dir / "a", dir / "a-too");
  std::string bytes, reason;
  dos::platform::FileIdentity read;
  ASSERT_TRUE(dos::platform::read_file_prefix(Utf8(dir / "a"), 9, &bytes, &reason, &read));
  EXPECT_TRUE(read.known);
  EXPECT_TRUE(read == dos::platform::regular_file_identity(Utf8(dir / "a")));
  EXPECT_TRUE(read == dos::platform::regular_file_identity(Utf8(dir / "a-too")));
  EXPECT_FALSE(read == dos::platform::regular_file_identity(Utf8(dir / "b")));
  EXPECT_FALSE(dos::platform::regular_file_identity(Utf8(dir / "none")).known);
  EXPECT_FALSE(dos::platform::regular_file_identity(Utf8(dir)).known);
}

TEST(Win32Platform, SavesWholeBesideTheNameAndRefusesAReadOnlyFile) {
  const fs::path dir = FreshDir("save");
  const std::string name = Utf8(dir) + "/" + kWide + ".APP";
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kNew);
  SaveResult saved = dos::platform::save_file_whole(name, "first\r\n", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_EQ(ReadFile(Path(name)), "first\r\n");
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kReplaces);
  saved = dos::platform::save_file_whole(name, "second", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_EQ(ReadFile(Path(name)), "second");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    ++entries;
    EXPECT_EQ(Utf8(entry.path().filename()), kWide + ".APP");
  }
  EXPECT_EQ(entries, 1);

  fs::permissions(Path(name),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kRefused);
  EXPECT_EQ(dos::platform::save_file_whole(name, "third", ".test-save-").outcome,
            SaveResult::kCannotCreate);
  EXPECT_EQ(ReadFile(Path(name)), "second");
  EXPECT_EQ(
      dos::platform::save_file_whole(Utf8(dir / "none" / "X.APP"), "x", ".test-save-").outcome,
      SaveResult::kCannotCreate);
  fs::permissions(Path(name), fs::perms::owner_write, fs::perm_options::add);
}

// A name relative to the current folder, as the program saves, is replaced
// as well; a folder of that name is not.
TEST(Win32Platform, SavesUnderARelativeName) {
  const fs::path dir = FreshDir("save-relative");
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  EXPECT_EQ(dos::platform::save_file_whole("REL.APP", "first", ".test-save-").outcome,
            SaveResult::kSaved);
  EXPECT_EQ(dos::platform::save_file_whole("REL.APP", "second", ".test-save-").outcome,
            SaveResult::kSaved);
  fs::create_directory("DIR.APP");
  const SaveResult refused = dos::platform::save_file_whole("DIR.APP", "x", ".test-save-");
  fs::current_path(old);
  EXPECT_EQ(ReadFile(dir / "REL.APP"), "second");
  EXPECT_EQ(refused.outcome, SaveResult::kCannotWrite);
  EXPECT_EQ(refused.error, EISDIR);
  int entries = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++entries;
  EXPECT_EQ(entries, 2);  // REL.APP and the folder DIR.APP, no temporary file
  EXPECT_TRUE(fs::is_empty(dir / "DIR.APP"));
}

TEST(Win32Platform, OpensOutputsByTheirUtf8NamesAndOnlyTheKindsAsked) {
  const fs::path dir = FreshDir("outputs");
  const std::string name = Utf8(dir) + "/" + kWide + ".gif";
  Write(Path(name), "old content");
  fs::create_directories(dir / "folder");
  const struct {
    std::string path;
    OutputOpen how;
    int error;  // 0: opened
  } cases[] = {
      {name, OutputOpen::kAsItIs, 0},
      {name, OutputOpen::kNew, EEXIST},
      {Utf8(dir / "folder"), OutputOpen::kEmptied, EISDIR},
      {Utf8(dir / "folder"), OutputOpen::kAsItIs, EISDIR},
      {Utf8(dir / "none" / "x.gif"), OutputOpen::kEmptied, ENOENT},
      {"NUL", OutputOpen::kEmptied, EINVAL},
      {"NUL", OutputOpen::kNew, EEXIST},
      {"NUL", OutputOpen::kAsItIs, 0},
      {name, OutputOpen::kEmptied, 0},
  };
  for (const auto& c : cases) {
    errno = 0;
    const int fd = dos::platform::open_output(c.path, c.how);
    EXPECT_EQ(fd < 0 ? errno : 0, c.error) << c.path << " " << static_cast<int>(c.how);
    if (fd < 0) continue;
    EXPECT_EQ(write(fd, "a\r\nb", 4), 4);  // binary: nothing is added
    close(fd);
  }
  EXPECT_EQ(ReadFile(Path(name)), "a\r\nb") << "emptied by the last open, then written";
}

TEST(Win32Platform, MakesAUniqueFileAndRenamesItOverAnotherByUtf8Names) {
  const fs::path dir = FreshDir("unique");
  const std::string name = Utf8(dir) + "/" + kWide + ".gif";
  Write(Path(name), "old");
  const std::string pattern = Utf8(dir) + "/." + kWide + "-XXXXXX";
  std::string temp = pattern;
  const int fd = dos::platform::make_unique_file(&temp);
  ASSERT_GE(fd, 0) << errno;
  EXPECT_EQ(temp.size(), pattern.size());
  EXPECT_EQ(temp.compare(0, pattern.size() - 6, pattern, 0, pattern.size() - 6), 0) << temp;
  EXPECT_NE(temp, pattern);
  EXPECT_EQ(write(fd, "new\n", 4), 4);
  EXPECT_TRUE(dos::platform::flush_to_disk(fd));
  close(fd);
  ASSERT_TRUE(dos::platform::rename_replacing(temp.c_str(), name.c_str())) << errno;
  EXPECT_EQ(ReadFile(Path(name)), "new\n");
  EXPECT_FALSE(fs::exists(Path(temp)));
  EXPECT_TRUE(dos::platform::remove_file(name.c_str()));
  EXPECT_FALSE(dos::platform::remove_file(name.c_str()));
  EXPECT_EQ(errno, ENOENT);
  // Still open, it may be removed: the clean-up of a recording cut short
  // runs on the console event's thread while the file is being written.
  std::string open_temp = pattern;
  const int open_fd = dos::platform::make_unique_file(&open_temp);
  ASSERT_GE(open_fd, 0) << errno;
  EXPECT_TRUE(dos::platform::remove_file(open_temp.c_str())) << errno;
  close(open_fd);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(Win32Platform, MakesFoldersListsThemAndResolvesNamesByTheirUtf8Names) {
  const fs::path dir = FreshDir("folders");
  const std::string made = Utf8(dir) + "/a/" + kWide + "\\c";
  std::string reason;
  ASSERT_TRUE(dos::platform::make_folders(made, &reason)) << reason;
  EXPECT_TRUE(fs::is_directory(Path(made)));
  EXPECT_TRUE(dos::platform::make_folders(made, &reason)) << "a folder that is there is fine";
  Write(dir / "file", "x");
  for (const std::string& refused : {Utf8(dir / "file"), Utf8(dir / "file") + "/below"}) {
    errno = 0;
    EXPECT_FALSE(dos::platform::make_folders(refused, &reason)) << refused;
    EXPECT_EQ(errno, ENOTDIR) << refused;
  }

  std::vector<std::string> names = dos::platform::folder_entries(Utf8(dir));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "file"}));
  EXPECT_EQ(dos::platform::folder_entries(Utf8(dir) + "/a"), std::vector<std::string>{kWide});

  const fs::path resolved =
      Path(dos::platform::resolved_path(Utf8(dir) + "/a/" + kWide + "/../" + kWide));
  EXPECT_TRUE(fs::equivalent(resolved, Path(Utf8(dir) + "/a/" + kWide))) << Utf8(resolved);
  EXPECT_TRUE(resolved.is_absolute()) << Utf8(resolved);
  EXPECT_EQ(dos::platform::resolved_path(Utf8(dir / "none")), "");
  EXPECT_EQ(dos::platform::resolved_path("NUL"), "");
}

TEST(Win32Platform, ThePlaces) {
  const fs::path exe_dir = Path(dos::platform::executable_dir());
  EXPECT_TRUE(fs::exists(exe_dir / "test_platform_win32.exe")) << exe_dir;
  const char* app_data = std::getenv("APPDATA");
  ASSERT_NE(app_data, nullptr);
  EXPECT_EQ(fs::path(dos::platform::settings_dir()), fs::path(app_data));
  EXPECT_STREQ(dos::platform::module_suffix(), ".dll");
  std::string error;
  EXPECT_FALSE(dos::platform::load_module("window.dll", &error));
  EXPECT_NE(error.find("linked into the program"), std::string::npos) << error;
}

// The clean-ups of an ending from outside: the console's Ctrl+C runs them
// and ends the process with 130, as SIGINT does on Linux.
std::string g_marker;
void LeaveMarker() { std::ofstream(Path(g_marker)) << "cleaned up"; }

TEST(Win32TerminationDeathTest, CtrlCRunsTheCleanUpsAndEndsWith130) {
  const fs::path dir = FreshDir("ctrl-c");
  g_marker = Utf8(dir / "marker");
  EXPECT_EXIT(
      {
        // A console of its own, so that its Ctrl+C reaches this process only.
        FreeConsole();
        AllocConsole();
        ASSERT_TRUE(dos::add_termination_cleanup(&LeaveMarker, dos::CleanupKind::kUnfinishedWork));
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(10000);
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
  EXPECT_EQ(ReadFile(Path(g_marker)), "cleaned up");
}

// A step that must not be cut in two holds the ending: a Ctrl+C meanwhile
// waits for it, then ends the process as ever.
TEST(Win32TerminationDeathTest, ACtrlCWaitsForAHeldStep) {
  const fs::path dir = FreshDir("held");
  g_marker = Utf8(dir / "marker");
  const fs::path step = dir / "step";
  EXPECT_EXIT(
      {
        FreeConsole();
        AllocConsole();
        ASSERT_TRUE(dos::add_termination_cleanup(&LeaveMarker, dos::CleanupKind::kRestoreHost));
        {
          dos::platform::TerminationHeld held;
          GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
          Sleep(500);  // the event has come by now, and waits
          std::ofstream(step) << "whole";
        }
        Sleep(10000);
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
  EXPECT_EQ(ReadFile(step), "whole");
  EXPECT_EQ(ReadFile(Path(g_marker)), "cleaned up");
}

// The window winds an interrupted run down itself: while deferral is on, a
// Ctrl+C is only recorded; with unfinished work registered it ends at once.
TEST(Win32TerminationDeathTest, ADeferredCtrlCIsRecordedUnlessWorkIsUnfinished) {
  const auto ctrl_c_then_wait = [] {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    for (int i = 0; i < 200 && !dos::take_deferred_interrupt(); ++i) Sleep(10);
  };
  EXPECT_EXIT(
      {
        FreeConsole();
        AllocConsole();
        dos::defer_interrupts(true);
        ctrl_c_then_wait();
        std::exit(7);  // recorded, taken, and the run goes on
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        FreeConsole();
        AllocConsole();
        dos::defer_interrupts(true);
        dos::add_termination_cleanup(&LeaveMarker, dos::CleanupKind::kUnfinishedWork);
        ctrl_c_then_wait();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "");
}

TEST(Win32Platform, ZeroedAlignedMemory) {
  for (size_t alignment : {16u, 4096u}) {
    for (size_t bytes : {16u, 4096u, 1u << 20}) {
      auto* p =
          static_cast<unsigned char*>(dos::platform::allocate_zeroed_aligned(alignment, bytes));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
      size_t nonzero = 0;
      for (size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
      EXPECT_EQ(nonzero, 0u) << bytes;
      dos::platform::free_zeroed_aligned(p);
    }
  }
}

// A path's folder as Windows writes it, and a name put in it.
TEST(Win32Platform, TheFolderOfAPathAndANameInIt) {
  const struct {
    const char* path;
    const char* folder;
    const char* again;  // ZBBS.APP in that folder
  } cases[] = {
      {"ZBBS.APP", "", "ZBBS.APP"},
      {"sent\\zbbs.txt", "sent", "sent/ZBBS.APP"},
      {"sent/zbbs.txt", "sent", "sent/ZBBS.APP"},
      {"C:\\zbbs.txt", "C:\\", "C:\\ZBBS.APP"},
      {"C:zbbs.txt", "C:", "C:ZBBS.APP"},
      {"C:\\Users\\me\\zbbs.txt", "C:\\Users\\me", "C:\\Users\\me/ZBBS.APP"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::platform::folder_of(c.path), c.folder) << c.path;
    EXPECT_EQ(dos::platform::path_in_folder(c.folder, "ZBBS.APP"), c.again) << c.path;
  }
}

}  // namespace
