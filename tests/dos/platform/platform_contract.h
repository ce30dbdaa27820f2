// The platform seam's promises (dos/platform/platform.h) that every platform
// file keeps, written once and run against each: the POSIX file's test
// (tests/dos/platform/platform_test.cpp) and the Windows file's, cross-built
// and run under Wine (tests/windows/platform_win32_test.cpp). The kinds of
// files, reading a prefix with its errors, which file a name is, saving
// whole, the outputs, unique files, the executable's folder, aligned memory.
// Every path is UTF-8, and some go beyond ASCII.
//
// Each of those files includes this once, after defining
// PLATFORM_CONTRACT_SUITE (the suite's name) and ThisPlatform() (what
// differs between the platforms); what a platform promises beyond the
// contract stays in its own file.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/platform/platform.h"
#include "dos/system/regular_file.h"
#include "tests/support/files.h"

#ifndef PLATFORM_CONTRACT_SUITE
#error "define PLATFORM_CONTRACT_SUITE (the suite's name) before including platform_contract.h"
#endif

namespace platform_contract {

// What differs between the platforms, as the including file says it.
struct Platform {
  // An empty folder of the named case's own.
  std::filesystem::path (*fresh_dir)(const std::string& name);
  // Names of devices: none is a regular file.
  std::vector<std::string> devices;
  // The test program's file name, in the executable's folder.
  std::string test_program;
  // Whether symbolic links can be made (on Windows only with a privilege).
  bool links = false;
  // Paths as the system writes them, each with its folder and the name
  // ZBBS.APP put in that folder, as the save writes beside an opened file.
  struct FolderCase {
    const char* path;
    const char* folder;
    const char* again;
  };
  std::vector<FolderCase> folders;
};
const Platform& ThisPlatform();

// "Zürich Ω": no ANSI code page holds both.
inline const std::string kWide = "Z\xc3\xbcrich \xce\xa9";

// The UTF-8 string of a path, as the seam takes it, and back.
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
inline std::filesystem::path Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace platform_contract

namespace {

namespace contract = platform_contract;
using dos::platform::FileKind;
using dos::platform::OutputOpen;
using dos::platform::SaveResult;
using dos::platform::SaveTarget;

TEST(PLATFORM_CONTRACT_SUITE, TellsTheKindOfAPath) {
  const std::filesystem::path dir = contract::ThisPlatform().fresh_dir("kinds");
  WriteFile(dir / "file", "x");
  WriteFile(dir / contract::Path(contract::kWide), "x");
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    std::string path;
    bool follow;
    FileKind kind;
  };
  std::vector<Case> cases = {
      {contract::Utf8(dir / "file"), true, FileKind::kRegular},
      {contract::Utf8(dir) + "/" + contract::kWide, true, FileKind::kRegular},
      {contract::Utf8(dir / "folder"), true, FileKind::kDirectory},
      {contract::Utf8(dir / "none"), true, FileKind::kMissing},
      {contract::Utf8(dir / "file" / "below"), true, FileKind::kMissing},  // a file is no folder
  };
  for (const std::string& device : contract::ThisPlatform().devices)
    cases.push_back({device, true, FileKind::kOther});
  if (contract::ThisPlatform().links) {
    std::filesystem::create_symlink(dir / "file", dir / "link");
    cases.push_back({contract::Utf8(dir / "link"), true, FileKind::kRegular});
    cases.push_back({contract::Utf8(dir / "link"), false, FileKind::kOther});
  }
  for (const Case& c : cases)
    EXPECT_EQ(dos::platform::file_kind(c.path, c.follow), c.kind) << c.path << " " << c.follow;
}

TEST(PLATFORM_CONTRACT_SUITE, ReadsAPrefixAndSaysWhyNot) {
  const std::filesystem::path dir = contract::ThisPlatform().fresh_dir("read");
  WriteFile(dir / contract::Path(contract::kWide), "0123456789");
  std::filesystem::create_directories(dir / "folder");
  const std::string wide = contract::Utf8(dir) + "/" + contract::kWide;
  std::string bytes, reason;
  ASSERT_TRUE(dos::platform::read_file_prefix(wide, 4, &bytes, &reason)) << reason;
  EXPECT_EQ(bytes, "0123");
  ASSERT_TRUE(dos::platform::read_file_prefix(wide, 99, &bytes, &reason)) << reason;
  EXPECT_EQ(bytes, "0123456789");

  struct Refusal {
    std::string path;
    const char* reason;
    int error;
  };
  std::vector<Refusal> refused = {
      {contract::Utf8(dir / "none"), "No such file or directory", ENOENT},
      {contract::Utf8(dir / "folder"), "Is a directory", EISDIR},
  };
  for (const std::string& device : contract::ThisPlatform().devices)
    refused.push_back({device, "not a regular file", EINVAL});
  for (const Refusal& c : refused) {
    bytes = "left over";
    errno = 0;
    EXPECT_FALSE(dos::platform::read_file_prefix(c.path, 99, &bytes, &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_EQ(bytes, "") << c.path;
  }
}

TEST(PLATFORM_CONTRACT_SUITE, OpensARegularFileByItsUtf8Name) {
  const std::filesystem::path dir = contract::ThisPlatform().fresh_dir("open");
  WriteFile(dir / contract::Path(contract::kWide), "bytes\r\n");
  std::string reason;
  const int fd = dos::open_regular_file(contract::Utf8(dir) + "/" + contract::kWide, &reason);
  ASSERT_GE(fd, 0) << reason;
  char text[16] = {};
  EXPECT_EQ(read(fd, text, sizeof text), 7);  // binary: the CR stays
  EXPECT_STREQ(text, "bytes\r\n");
  close(fd);
  for (const std::string& device : contract::ThisPlatform().devices) {
    EXPECT_LT(dos::open_regular_file(device, &reason), 0) << device;
    EXPECT_EQ(reason, "not a regular file") << device;
  }
}

// One file is one identity, through any name of it but a link's own.
TEST(PLATFORM_CONTRACT_SUITE, KnowsWhichFileANameIs) {
  const std::filesystem::path dir = contract::ThisPlatform().fresh_dir("identity");
  WriteFile(dir / "a", "a");
  WriteFile(dir / "b", "b");
  std::filesystem::create_hard_link(dir / "a", dir / "a-too");
  std::string bytes, reason;
  dos::platform::FileIdentity read;
  ASSERT_TRUE(
      dos::platform::read_file_prefix(contract::Utf8(dir / "a"), 9, &bytes, &reason, &read));
  EXPECT_TRUE(read.known);
  EXPECT_TRUE(read == dos::platform::regular_file_identity(contract::Utf8(dir / "a")));
  EXPECT_TRUE(read == dos::platform::regular_file_identity(contract::Utf8(dir / "a-too")));
  EXPECT_FALSE(read == dos::platform::regular_file_identity(contract::Utf8(dir / "b")));
  EXPECT_FALSE(dos::platform::regular_file_identity(contract::Utf8(dir / "none")).known);
  EXPECT_FALSE(dos::platform::regular_file_identity(contract::Utf8(dir)).known);
  if (contract::ThisPlatform().links) {
    std::filesystem::create_symlink(dir / "a", dir / "a-link");
    EXPECT_FALSE(dos::platform::regular_file_identity(contract::Utf8(dir / "a-link")).known);
  }
}

TEST(PLATFORM_CONTRACT_SUITE, SavesWholeBesideTheNameAndRefusesAReadOnlyFile) {
  namespace fs = std::filesystem;
  const fs::path dir = contract::ThisPlatform().fresh_dir("save");
  const std::string name = contract::Utf8(dir) + "/" + contract::kWide + ".APP";
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kNew);
  SaveResult saved = dos::platform::save_file_whole(name, "first\r\n", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_EQ(ReadFile(contract::Path(name)), "first\r\n");
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kReplaces);
  saved = dos::platform::save_file_whole(name, "second", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_EQ(ReadFile(contract::Path(name)), "second");
  // Nothing but the file is left in its folder.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    ++entries;
    EXPECT_EQ(contract::Utf8(entry.path().filename()), contract::kWide + ".APP");
  }
  EXPECT_EQ(entries, 1);

  // A read-only file is not replaced; a folder that is not there has no
  // temporary file.
  fs::permissions(contract::Path(name),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kRefused);
  EXPECT_EQ(dos::platform::save_file_whole(name, "third", ".test-save-").outcome,
            SaveResult::kCannotCreate);
  EXPECT_EQ(ReadFile(contract::Path(name)), "second");
  EXPECT_EQ(
      dos::platform::save_file_whole(contract::Utf8(dir / "none" / "X.APP"), "x", ".test-save-")
          .outcome,
      SaveResult::kCannotCreate);
  fs::permissions(contract::Path(name), fs::perms::owner_write, fs::perm_options::add);
}

// A name relative to the current folder, as the program saves, is replaced
// as well; a folder of that name is not.
TEST(PLATFORM_CONTRACT_SUITE, SavesUnderARelativeName) {
  namespace fs = std::filesystem;
  const fs::path dir = contract::ThisPlatform().fresh_dir("save-relative");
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

TEST(PLATFORM_CONTRACT_SUITE, OpensOutputsByTheirUtf8NamesAndOnlyTheKindsAsked) {
  const std::filesystem::path dir = contract::ThisPlatform().fresh_dir("outputs");
  const std::string name = contract::Utf8(dir) + "/" + contract::kWide + ".gif";
  WriteFile(contract::Path(name), "old content");
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    std::string path;
    OutputOpen how;
    int error;  // 0: opened
  };
  std::vector<Case> cases = {
      {name, OutputOpen::kAsItIs, 0},
      {name, OutputOpen::kNew, EEXIST},
      {contract::Utf8(dir / "folder"), OutputOpen::kEmptied, EISDIR},
      {contract::Utf8(dir / "folder"), OutputOpen::kAsItIs, EISDIR},
      {contract::Utf8(dir / "none" / "x.gif"), OutputOpen::kEmptied, ENOENT},
  };
  const std::string& device = contract::ThisPlatform().devices.front();
  cases.push_back({device, OutputOpen::kEmptied, EINVAL});
  cases.push_back({device, OutputOpen::kNew, EEXIST});
  cases.push_back({device, OutputOpen::kAsItIs, 0});
  cases.push_back({name, OutputOpen::kEmptied, 0});
  for (const Case& c : cases) {
    errno = 0;
    const int fd = dos::platform::open_output(c.path, c.how);
    EXPECT_EQ(fd < 0 ? errno : 0, c.error) << c.path << " " << static_cast<int>(c.how);
    if (fd < 0) continue;
    EXPECT_EQ(write(fd, "a\r\nb", 4), 4);  // binary: nothing is added
    close(fd);
  }
  EXPECT_EQ(ReadFile(contract::Path(name)), "a\r\nb") << "emptied by the last open, then written";
}

TEST(PLATFORM_CONTRACT_SUITE, MakesAUniqueFileAndRenamesItOverAnotherByUtf8Names) {
  const std::filesystem::path dir = contract::ThisPlatform().fresh_dir("unique");
  const std::string name = contract::Utf8(dir) + "/" + contract::kWide + ".gif";
  WriteFile(contract::Path(name), "old");
  const std::string pattern = contract::Utf8(dir) + "/." + contract::kWide + "-XXXXXX";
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
  EXPECT_EQ(ReadFile(contract::Path(name)), "new\n");
  EXPECT_FALSE(std::filesystem::exists(contract::Path(temp)));
  EXPECT_TRUE(dos::platform::remove_file(name.c_str()));
  EXPECT_FALSE(dos::platform::remove_file(name.c_str()));
  EXPECT_EQ(errno, ENOENT);
  // Still open, it may be removed: the clean-up of a recording cut short
  // runs (on Windows, on the console event's thread) while the file is
  // being written.
  std::string open_temp = pattern;
  const int open_fd = dos::platform::make_unique_file(&open_temp);
  ASSERT_GE(open_fd, 0) << errno;
  EXPECT_TRUE(dos::platform::remove_file(open_temp.c_str())) << errno;
  close(open_fd);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// A path's folder as the save writes beside it, and a name put in it.
TEST(PLATFORM_CONTRACT_SUITE, TheFolderOfAPathAndANameInIt) {
  ASSERT_FALSE(contract::ThisPlatform().folders.empty());
  for (const auto& c : contract::ThisPlatform().folders) {
    EXPECT_EQ(dos::platform::folder_of(c.path), c.folder) << c.path;
    EXPECT_EQ(dos::platform::path_in_folder(c.folder, "ZBBS.APP"), c.again) << c.path;
  }
}

TEST(PLATFORM_CONTRACT_SUITE, TheExecutablesFolderHoldsThisTest) {
  const std::filesystem::path exe_dir = contract::Path(dos::platform::executable_dir());
  EXPECT_TRUE(std::filesystem::exists(exe_dir / contract::ThisPlatform().test_program)) << exe_dir;
}

TEST(PLATFORM_CONTRACT_SUITE, ZeroedAlignedMemory) {
  for (size_t alignment : {16u, 4096u}) {
    for (size_t bytes : {16u, 4096u, 1u << 20}) {
      auto* p =
          static_cast<unsigned char*>(dos::platform::allocate_zeroed_aligned(alignment, bytes));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
      size_t nonzero = 0;
      for (size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
      EXPECT_EQ(nonzero, 0u) << bytes;
      std::memset(p, 0xAB, bytes);  // all of it may be written
      dos::platform::free_zeroed_aligned(p);
    }
  }
}

}  // namespace
