// The POSIX platform file against the platform seam's contract
// (platform_contract.h, which the Windows file's test runs too), and what
// only POSIX promises: a save keeps the replaced file's mode and flushes
// its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"

#define PLATFORM_CONTRACT_SUITE Platform
#include "tests/dos/platform/platform_contract.h"

namespace fs = std::filesystem;

const platform_contract::Platform& platform_contract::ThisPlatform() {
  static const Platform posix = {
      [](const std::string& name) { return ScratchDir("platform-" + name); },
      {"/dev/null"},
      "test_dos_platform",
      true,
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

  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  saved = dos::platform::save_file_whole(name, "second", ".test-save-");
  ASSERT_EQ(saved.outcome, SaveResult::kSaved);
  EXPECT_TRUE(saved.folder_flushed);
  EXPECT_EQ(ReadFile(name), "second");
  EXPECT_EQ(fs::status(name).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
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
