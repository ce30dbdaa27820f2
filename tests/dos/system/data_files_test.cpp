/*
 * Runs read_data_file against real files, with the process standing in a scratch folder. The
 * fixture makes a cwd folder and a data folder, enters the first and names the second as the data
 * directory, so a test only has to put a file in one or the other. Read folds the outcome into a
 * single string to compare, and the wording for a failed search is taken from captured stderr.
 */
#include "dos/system/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/run_in_process.h"

namespace fs = std::filesystem;

namespace {

class Files : public testing::Test {
 protected:
  void SetUp() override {
    root_ = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "cwd");
    fs::create_directories(root_ / "data");
    // Entered only once the folder exists; the optional lets TearDown end the stay before the
    // fixture itself goes.
    in_cwd_.emplace(root_ / "cwd");
    dos::set_data_dir((root_ / "data").string());
  }
  void TearDown() override {
    in_cwd_.reset();
    // The data directory belongs to the whole process, so a test's scratch folder would otherwise
    // stay set for the next one.
    dos::set_data_dir("");
  }
  // The data file's bytes, or "(none)" when it is not read.
  static std::string Read(const char* name, size_t max_bytes = 64) {
    // The stale text tells two failures apart: "(none)" needs a false return and an emptied
    // string, while a string left untouched gives "(kept)", which no test accepts.
    std::string bytes = "left over";
    if (!dos::read_data_file(name, max_bytes, &bytes)) return bytes.empty() ? "(none)" : "(kept)";
    return bytes;
  }
  fs::path root_;
  std::optional<InFolder> in_cwd_;
};

TEST_F(Files, TheCurrentDirectoryComesFirstThenTheDataDirectory) {
  WriteFile(root_ / "data" / "PALETTE.DAT", "data");
  EXPECT_EQ(Read("PALETTE.DAT"), "data");
  // The data copy is still there, so "here" can only come from the current directory winning.
  WriteFile(root_ / "cwd" / "PALETTE.DAT", "here");
  EXPECT_EQ(Read("PALETTE.DAT"), "here");
}

TEST_F(Files, MissingFilesAndDirectoriesAreNotOpened) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read("FONTLOW.DAT"), "(none)");
  // Looked at straight after the read, since later library calls may overwrite errno.
  EXPECT_EQ(errno, ENOENT);
  fs::create_directories(root_ / "cwd" / "ZENTAR.3D");
  EXPECT_EQ(Read("ZENTAR.3D"), "(none)");
  EXPECT_EQ(Read(""), "(none)");
  testing::internal::GetCapturedStderr();
}

TEST_F(Files, AFileFoundNowhereIsReportedWithThePlacesSearched) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read("FONTLOW.DAT"), "(none)");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "zentar: cannot open FONTLOW.DAT: looked in ./FONTLOW.DAT (No such file or "
            "directory) and " +
                (root_ / "data" / "FONTLOW.DAT").string() +
                " (No such file or directory); give the folder that holds it with --data-dir "
                "DIR\n");
}

// The data folder comes from the user: a name that would drive the terminal
// is shown escaped.
TEST_F(Files, TheDataFolderIsShownEscaped) {
  // This folder is never made; the search fails and so has to print its name.
  dos::set_data_dir((root_ / "da\x1b[31mta").string());
  testing::internal::CaptureStderr();
  EXPECT_EQ(Read("FONTLOW.DAT"), "(none)");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find((root_ / "da\\033[31mta" / "FONTLOW.DAT").string()), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
}

TEST_F(Files, OnlyRegularFilesAreDataFilesAndNoneBlocks) {
  // A FIFO, a link to a device and a directory in the current directory are
  // passed over without waiting; a link to a regular file is a data file.
  mkfifo((root_ / "cwd" / "FONTLOW.DAT").c_str(), 0600);
  // /dev/zero never runs out: if it were read, the result would be 64 zero bytes instead of
  // "(none)".
  fs::create_symlink("/dev/zero", root_ / "cwd" / "ZENTAR.3D");
  fs::create_directories(root_ / "cwd" / "PALETTE.DAT");
  testing::internal::CaptureStderr();
  for (const char* name : {"FONTLOW.DAT", "ZENTAR.3D", "PALETTE.DAT"})
    EXPECT_EQ(Read(name), "(none)") << name;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("./FONTLOW.DAT (not a regular file)"), std::string::npos) << err;
  EXPECT_NE(err.find("./ZENTAR.3D (not a regular file)"), std::string::npos) << err;
  // The link to the device still stands in the current directory, so this also shows the search
  // going on past an unfit entry.
  WriteFile(root_ / "data" / "ZENTAR.3D", "object");
  EXPECT_EQ(Read("ZENTAR.3D"), "object");
  // create_symlink fails on a name that exists, so the old link goes first.
  fs::remove(root_ / "cwd" / "ZENTAR.3D");
  fs::create_symlink(root_ / "data" / "ZENTAR.3D", root_ / "cwd" / "ZENTAR.3D");
  EXPECT_EQ(Read("ZENTAR.3D"), "object");
}

// A loader asks for the bytes that can matter; a longer file gives those.
TEST_F(Files, ALongerFileGivesItsFirstBytesOnly) {
  // Ten bytes, read with a bound below, equal to and above the length.
  WriteFile(root_ / "data" / "ZENTAR.3D", "0123456789");
  EXPECT_EQ(Read("ZENTAR.3D", 4), "0123");
  EXPECT_EQ(Read("ZENTAR.3D", 10), "0123456789");
  EXPECT_EQ(Read("ZENTAR.3D", 100), "0123456789");
}

TEST_F(Files, AReadOnlyFileOpensForReadingOnly) {
  WriteFile(root_ / "cwd" / "RO.DAT", "ro");
  fs::permissions(root_ / "cwd" / "RO.DAT", fs::perms::owner_read);
  EXPECT_EQ(Read("RO.DAT"), "ro");
}

TEST_F(Files, TheDefaultDataDirectoryIsBesideTheProgram) {
  dos::set_data_dir("");
  fs::path exe = fs::read_symlink("/proc/self/exe");
  std::string dir = dos::data_dir();
  // Two layouts are accepted, and as plain strings: the ".." has to come back unresolved.
  EXPECT_TRUE(dir == (exe.parent_path() / "data").string() ||
              dir == (exe.parent_path() / ".." / "share" / "zentar").string())
      << dir;
}

}  // namespace
