// The platform seam's promises (dos/platform/platform.h), as every platform
// file must keep them: the kinds of files, reading a prefix with its errors,
// saving whole, the executable's folder and aligned memory.
#include "dos/platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_in_process.h"

namespace fs = std::filesystem;
using dos::platform::FileKind;
using dos::platform::SaveResult;
using dos::platform::SaveTarget;

namespace {

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(Platform, TellsTheKindOfAPath) {
  const fs::path dir = ScratchDir("platform-kinds");
  Write(dir / "file", "x");
  fs::create_directories(dir / "folder");
  fs::create_symlink(dir / "file", dir / "link");
  const struct {
    fs::path path;
    bool follow;
    FileKind kind;
  } cases[] = {
      {dir / "file", true, FileKind::kRegular},
      {dir / "folder", true, FileKind::kDirectory},
      {dir / "none", true, FileKind::kMissing},
      {dir / "file" / "below", true, FileKind::kMissing},  // a file is no folder
      {dir / "link", true, FileKind::kRegular},
      {dir / "link", false, FileKind::kOther},
      {"/dev/null", true, FileKind::kOther},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::platform::file_kind(c.path.string(), c.follow), c.kind) << c.path;
}

TEST(Platform, ReadsAPrefixAndSaysWhyNot) {
  const fs::path dir = ScratchDir("platform-read");
  Write(dir / "file", "0123456789");
  fs::create_directories(dir / "folder");
  std::string bytes, reason;
  ASSERT_TRUE(dos::platform::read_file_prefix((dir / "file").string(), 4, &bytes, &reason));
  EXPECT_EQ(bytes, "0123");
  ASSERT_TRUE(dos::platform::read_file_prefix((dir / "file").string(), 99, &bytes, &reason));
  EXPECT_EQ(bytes, "0123456789");

  const struct {
    fs::path path;
    const char* reason;
    int error;
  } refused[] = {
      {dir / "none", "No such file or directory", ENOENT},
      {dir / "folder", "Is a directory", EISDIR},
      {"/dev/null", "not a regular file", EINVAL},
  };
  for (const auto& c : refused) {
    bytes = "left over";
    errno = 0;
    EXPECT_FALSE(dos::platform::read_file_prefix(c.path.string(), 99, &bytes, &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_EQ(bytes, "") << c.path;
  }
}

// One file is one identity, through any name of it but a link's own.
TEST(Platform, KnowsWhichFileANameIs) {
  const fs::path dir = ScratchDir("platform-identity");
  Write(dir / "a", "a");
  Write(dir / "b", "b");
  fs::create_hard_link(dir / "a", dir / "a-too");
  fs::create_symlink(dir / "a", dir / "a-link");
  std::string bytes, reason;
  dos::platform::FileIdentity read;
  ASSERT_TRUE(dos::platform::read_file_prefix((dir / "a").string(), 9, &bytes, &reason, &read));
  EXPECT_TRUE(read.known);
  EXPECT_TRUE(read == dos::platform::regular_file_identity((dir / "a").string()));
  EXPECT_TRUE(read == dos::platform::regular_file_identity((dir / "a-too").string()));
  EXPECT_FALSE(read == dos::platform::regular_file_identity((dir / "b").string()));
  EXPECT_FALSE(dos::platform::regular_file_identity((dir / "a-link").string()).known);
  EXPECT_FALSE(dos::platform::regular_file_identity((dir / "none").string()).known);
}

TEST(Platform, SavesWholeBesideTheNameAndKeepsTheMode) {
  const fs::path dir = ScratchDir("platform-save");
  fs::create_directories(dir / "sub");
  const std::string name = (dir / "sub" / "SAVED.APP").string();
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kNew);
  SaveResult saved = dos::platform::save_file_whole(name, "first", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_TRUE(saved.folder_flushed);
  EXPECT_EQ(ReadFile(name), "first");

  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kReplaces);
  saved = dos::platform::save_file_whole(name, "second", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_EQ(ReadFile(name), "second");
  EXPECT_EQ(fs::status(name).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing but the file is left in its folder.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir / "sub")) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "SAVED.APP");
  }
  EXPECT_EQ(entries, 1);

  // A read-only file is not replaced; a folder that is not there has no
  // temporary file.
  fs::permissions(name, fs::perms::owner_read);
  EXPECT_EQ(dos::platform::save_target(name), SaveTarget::kRefused);
  EXPECT_EQ(dos::platform::save_file_whole(name, "third", ".test-save-").outcome,
            SaveResult::kCannotCreate);
  EXPECT_EQ(ReadFile(name), "second");
  EXPECT_EQ(
      dos::platform::save_file_whole((dir / "none" / "X.APP").string(), "x", ".test-save-").outcome,
      SaveResult::kCannotCreate);
}

TEST(Platform, MakesFoldersListsThemAndResolvesNames) {
  const fs::path dir = ScratchDir("platform-folders");
  const std::string made = (dir / "a" / "\xc3\xbcn\xc3\xaf" / "c").string();
  std::string reason;
  ASSERT_TRUE(dos::platform::make_folders(made, &reason)) << reason;
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_TRUE(dos::platform::make_folders(made, &reason)) << "a folder that is there is fine";
  Write(dir / "file", "x");
  const struct {
    fs::path path;
    int error;
  } refused[] = {
      {dir / "file", ENOTDIR},
      {dir / "file" / "below", ENOTDIR},
  };
  for (const auto& c : refused) {
    errno = 0;
    EXPECT_FALSE(dos::platform::make_folders(c.path.string(), &reason)) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_EQ(reason, std::strerror(c.error)) << c.path;
  }

  std::vector<std::string> names = dos::platform::folder_entries(dir.string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "file"}));
  EXPECT_TRUE(dos::platform::folder_entries((dir / "none").string()).empty());

  fs::create_symlink(dir / "file", dir / "link");
  EXPECT_EQ(dos::platform::resolved_path((dir / "a" / ".." / "link").string()),
            fs::canonical(dir / "file").string());
  EXPECT_EQ(dos::platform::resolved_path((dir / "none").string()), "");
}

TEST(Platform, TheExecutablesFolderHoldsThisTest) {
  const fs::path exe_dir = dos::platform::executable_dir();
  EXPECT_TRUE(fs::exists(exe_dir / "test_dos_platform")) << exe_dir;
}

TEST(Platform, ZeroedAlignedMemory) {
  for (size_t alignment : {16u, 4096u}) {
    for (size_t bytes : {16u, 4096u, 1u << 20}) {
      auto* p =
          static_cast<unsigned char*>(dos::platform::allocate_zeroed_aligned(alignment, bytes));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
      size_t nonzero = 0;
      for (size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
      EXPECT_EQ(nonzero, 0u) << bytes;
      std::memset(p, 0xAB, bytes);
      dos::platform::free_zeroed_aligned(p);
    }
  }
}

// A path's folder as the save writes beside it, and a name put in it.
TEST(Platform, TheFolderOfAPathAndANameInIt) {
  const struct {
    const char* path;
    const char* folder;
    const char* again;  // ZBBS.APP in that folder
  } cases[] = {
      {"ZBBS.APP", "", "ZBBS.APP"},
      {"sent/zbbs.txt", "sent", "sent/ZBBS.APP"},
      {"/zbbs.txt", "/", "/ZBBS.APP"},
      {"/home/me/apps/zbbs.txt", "/home/me/apps", "/home/me/apps/ZBBS.APP"},
      {"a:b/zbbs.txt", "a:b", "a:b/ZBBS.APP"},  // ':' is a name's character here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::platform::folder_of(c.path), c.folder) << c.path;
    EXPECT_EQ(dos::platform::path_in_folder(c.folder, "ZBBS.APP"), c.again) << c.path;
  }
}

}  // namespace
