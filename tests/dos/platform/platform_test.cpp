// The POSIX platform file against the platform seam's contract
// (platform_contract.h, which the Windows file's test runs too), and what
// only POSIX promises: a save keeps the replaced file's mode and flushes
// its folder; its folders, and a path's folder as the save writes beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

// Defined before the include because a header sees only the macros that exist when it is read.
#define PLATFORM_CONTRACT_SUITE Platform
#include "tests/dos/platform/platform_contract.h"

namespace fs = std::filesystem;

const platform_contract::Platform& platform_contract::ThisPlatform() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The braces fill the members by position, so their order matters. In the path rows a
  // bare name has the folder "", while /zbbs.txt has "/".
  static const Platform posix = {
      [](const std::string& name) { return ScratchDir("platform-" + name); },
      {"/dev/null"},
      "test_dos_platform",
      true,
      {
          {"ZBBS.APP", "", "ZBBS.APP"},
          {"sent/zbbs.txt", "sent", "sent/ZBBS.APP"},
          {"/zbbs.txt", "/", "/ZBBS.APP"},
          {"/home/me/apps/zbbs.txt", "/home/me/apps", "/home/me/apps/ZBBS.APP"},
          {"a:b/zbbs.txt", "a:b", "a:b/ZBBS.APP"},  // ':' is a name's character here
      },
  };
  return posix;
}

namespace {

TEST(Platform, SavesWholeBesideTheNameAndKeepsTheMode) {
  const fs::path dir = ScratchDir("platform-save-mode");
  fs::create_directories(dir / "sub");
  const std::string name = (dir / "sub" / "SAVED.APP").string();
  SaveResult saved = dos::platform::save_file_whole(name, "first", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_TRUE(saved.folder_flushed);

  // This is mode 0640, neither the 0600 mkstemp gives nor the 0644 usual under umask 022, so a new
  // file would hardly have it by chance.
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  saved = dos::platform::save_file_whole(name, "second", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_TRUE(saved.folder_flushed);
  EXPECT_EQ(ReadFile(name), "second");
  EXPECT_EQ(fs::status(name).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(Platform, MakesFoldersListsThemAndResolvesNames) {
  const fs::path dir = ScratchDir("platform-folders");
  // None of the three levels exists yet, so the parents must be made too. The middle name is UTF-8
  // beyond ASCII; the n ends the hex escape before it, as it is no hex digit.
  const std::string made = (dir / "a" / "\xc3\xbcn\xc3\xaf" / "c").string();
  std::string reason;
  ASSERT_TRUE(dos::platform::make_folders(made, &reason)) << reason;
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_TRUE(dos::platform::make_folders(made, &reason)) << "a folder that is there is fine";
  WriteFile(dir / "file", "x");
  // A file blocks the way as the last part or as a parent. Plain mkdir reports EEXIST for the
  // first, but ENOTDIR is expected for both.
  const struct {
    fs::path path;
    int error;
  } refused[] = {
      {dir / "file", ENOTDIR},
      {dir / "file" / "below", ENOTDIR},
  };
  for (const auto& c : refused) {
    // Cleared so that an error left by an earlier call cannot pass for this one.
    errno = 0;
    EXPECT_FALSE(dos::platform::make_folders(c.path.string(), &reason)) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
    EXPECT_EQ(reason, std::strerror(c.error)) << c.path;
  }

  // Sorted because directory order is unspecified. The expected list has no "." or ".." and
  // nothing from inside a.
  std::vector<std::string> names = dos::platform::folder_entries(dir.string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "file"}));
  EXPECT_TRUE(dos::platform::folder_entries((dir / "none").string()).empty());

  fs::create_symlink(dir / "file", dir / "link");
  // Both sides are resolved, so a symlink in the scratch folder's own path does no harm.
  EXPECT_EQ(dos::platform::resolved_path((dir / "a" / ".." / "link").string()),
            fs::canonical(dir / "file").string());
  EXPECT_EQ(dos::platform::resolved_path((dir / "none").string()), "");
}

}  // namespace
