// The opened application: its values wait for the start-up, and the save
// learns whether it replaces the opened file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "zentar/zentar.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Read once at program start; each test opens these same bytes, either as text or from a copy it
// writes itself.
const std::string kSound = ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP");

class OpenedApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir("open");
    // The guard can only be built once dir_ is known, hence the optional. From here on the tests'
    // bare file names land in the scratch folder.
    in_dir_.emplace(dir_);
    std::memset(Flds, 0, sizeof Flds);
  }
  void TearDown() override {
    // The opened application is the program's state, not the fixture's: left open, it would carry
    // over into the next test.
    CloseApplication();
    in_dir_.reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::optional<InFolder> in_dir_;
};

}  // namespace

TEST_F(OpenedApplication, TheStartUpTakesItsValuesUntilItIsClosed) {
  std::string fault = "untouched";
  ASSERT_EQ(OpenApplicationText(kSound, "zbbs.app", &fault), 1);
  EXPECT_EQ(fault, "untouched");
  TakeOpenedApplication();
  EXPECT_STREQ(Flds[0], "The Zircon Board {ZB}");
  EXPECT_STREQ(Flds[kAcronymField], "zbbs");
  EXPECT_EQ(ApplicationText(), kSound);
  // A text that does not read changes nothing.
  EXPECT_EQ(OpenApplicationText("junk", "junk.APP", &fault), 0);
  EXPECT_EQ(fault, "line 1: expected the title \"ZENTAR-NET APPLICATION\" after 27 blanks");
  // Clearing Flds first makes the next check prove that zbbs.app is still open after the refused
  // text, not that its old values were still lying there.
  std::memset(Flds, 0, sizeof Flds);
  TakeOpenedApplication();
  EXPECT_STREQ(Flds[kAcronymField], "zbbs");
  CloseApplication();
  std::memset(Flds, 0, sizeof Flds);
  TakeOpenedApplication();
  EXPECT_STREQ(Flds[kAcronymField], "");
}

TEST_F(OpenedApplication, TheSaveKnowsTheOpenedFileByItselfNotByItsName) {
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // it is opened below.
  std::ofstream("ZBBS.APP", std::ios::binary) << kSound;
  std::string fault;
  // Opened as ./ZBBS.APP but asked about as ZBBS.APP, so comparing the two spellings would not be
  // enough.
  ASSERT_EQ(OpenApplication("./ZBBS.APP", &fault), 1) << fault;
  EXPECT_EQ(IsOpenedApplication("ZBBS.APP"), 1);
  EXPECT_EQ(IsOpenedApplication("OTHER.APP"), 0);
  // Replaced by another file of the same name: no longer the one opened.
  fs::rename("ZBBS.APP", "moved.APP");
  std::ofstream("ZBBS.APP") << "x";
  EXPECT_EQ(IsOpenedApplication("ZBBS.APP"), 0);
  EXPECT_EQ(IsOpenedApplication("moved.APP"), 1);
  // An application from elsewhere is known by its name only.
  ASSERT_EQ(OpenApplicationText(kSound, "ZBBS.APP", &fault), 1);
  // The file on disk now holds only "x", yet it counts as the opened one, because text opened
  // under a name leaves just that name to compare.
  EXPECT_EQ(IsOpenedApplication("ZBBS.APP"), 1);
  EXPECT_EQ(IsOpenedApplication("moved.APP"), 0);
}

TEST_F(OpenedApplication, ASaveElsewhereNamesBothFiles) {
  std::string fault;
  ASSERT_EQ(OpenApplicationText(kSound, "zbbs.app", &fault), 1);
  testing::internal::CaptureStderr();
  TellWhereSaved("ZBBS.APP", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  TellWhereSaved("ZB2.APP", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zentar: the application is saved as ZB2.APP; zbbs.app, which was opened, is left "
            "as it was\n");
  CloseApplication();
  testing::internal::CaptureStderr();
  TellWhereSaved("ZB2.APP", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing was opened";
}

TEST_F(OpenedApplication, AReadOnlyFileOfItsAcronymIsToldAtOnce) {
  std::ofstream("ZBBS.APP", std::ios::binary) << kSound;
  chmod("ZBBS.APP", 0444);
  std::string fault;
  // The capture starts before the opening because the notice is written during that call, not at a
  // later save.
  testing::internal::CaptureStderr();
  ASSERT_EQ(OpenApplication("ZBBS.APP", &fault), 1) << fault;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zentar: ZBBS.APP is read-only here; the application can only be saved under "
            "another acronym\n");
}
