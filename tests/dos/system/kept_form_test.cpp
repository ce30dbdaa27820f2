// The unfinished application's keeping: the hand-over written whole for
// this user only, never when it is the form's start, its field read where it
// is edited, removed by a save; and the platform's writer it uses.
#include "dos/system/kept_form.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "dos/platform/platform.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class KeptFormService : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir("kept-form-service");
    setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    dos::kept_form_configure(true);
  }
  void TearDown() override {
    dos::kept_form_configure(false);
    RemoveFolder(dir_);
  }
  fs::path Kept() const { return dir_ / "state/zentar/unfinished.APP"; }
  fs::path dir_;
};

TEST_F(KeptFormService, WritesTheHandOverWholeForThisUserOnlyAndASaveRemovesIt) {
  EXPECT_EQ(dos::kept_form_path(), Kept().string());
  char field[8] = "";
  dos::kept_form_begin("before|after");
  dos::kept_form_hand_over("before|", field, 7, "after");
  dos::kept_form_write();
  EXPECT_FALSE(fs::exists(Kept())) << "the form's start was written";
  EXPECT_FALSE(dos::kept_form_unsaved());

  // Typed into the field in hand, not handed over again: read where it is.
  std::strcpy(field, "Zir");
  EXPECT_TRUE(dos::kept_form_unsaved());
  dos::kept_form_write();
  EXPECT_EQ(ReadFile(Kept()), "before|Zirafter");
  EXPECT_EQ(ModeOf(Kept()), 0600u);
  EXPECT_EQ(ModeOf(dir_ / "state/zentar"), 0700u);
  EXPECT_EQ(Entries(dir_ / "state/zentar"), std::vector<std::string>{"unfinished.APP"});

  // A field longer than its bound is cut to it.
  std::strcpy(field, "1234567");
  field[7] = 'X';  // no NUL within the bound
  dos::kept_form_write();
  EXPECT_EQ(ReadFile(Kept()), "before|1234567after");

  dos::kept_form_saved();
  EXPECT_FALSE(fs::exists(Kept()));
  EXPECT_FALSE(dos::kept_form_finish()) << "kept after a save";
}

TEST_F(KeptFormService, TheEndingWritesTheFieldInHandAndSaysItIsKept) {
  char field[8] = "";
  dos::kept_form_begin("A:\r\n");
  dos::kept_form_hand_over("A:", field, 7, "\r\n");
  std::strcpy(field, "typed");
  EXPECT_TRUE(dos::kept_form_finish());
  EXPECT_EQ(ReadFile(Kept()), "A:typed\r\n");
  EXPECT_EQ(dos::kept_form_line(), "what you typed is kept: zentar --resume continues it");
  std::string text, reason;
  ASSERT_TRUE(dos::read_kept_form(1024, &text, &reason)) << reason;
  EXPECT_EQ(text, "A:typed\r\n");
}

TEST_F(KeptFormService, OffKeepsNothingAndResumeWithNoneSaysSo) {
  dos::kept_form_configure(false);
  char field[8] = "x";
  dos::kept_form_begin("");
  dos::kept_form_hand_over("", field, 7, "");
  dos::kept_form_write();
  EXPECT_FALSE(dos::kept_form_finish());
  EXPECT_FALSE(fs::exists(Kept()));
  std::string text, reason;
  EXPECT_FALSE(dos::read_kept_form(1024, &text, &reason));
  EXPECT_EQ(reason, "no unfinished application is kept (" + Kept().string() + ")");
}

// A run that continues the kept form but keeps nothing (--no-keep, headless
// without --keep) does not say that what it typed is kept.
TEST_F(KeptFormService, AResumedRunThatKeepsNothingDoesNotSayItIsKept) {
  struct Case {
    bool on;
    bool said;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    dos::kept_form_configure(c.on);
    dos::kept_form_begin("A:\r\n");
    dos::kept_form_resumed();
    EXPECT_EQ(dos::kept_form_finish(), c.said) << "keeping " << c.on;
  }
}

// The writer never follows a link at its temporary name: the file the link
// names stays as it was, and so does the name.
TEST(PrivateFile, ALinkAtTheTemporaryNameIsNotFollowed) {
  const fs::path dir = ScratchDir("private-file-link");
  std::ofstream(dir / "victim") << "victim";
  std::ofstream(dir / "name") << "old";
  fs::create_symlink(dir / "victim", dir / "temp");
  const dos::platform::FilePiece pieces[] = {{"new", 3}};
  EXPECT_FALSE(dos::platform::write_private_file_now((dir / "temp").c_str(), (dir / "name").c_str(),
                                                     pieces, 1));
  EXPECT_EQ(ReadFile(dir / "victim"), "victim");
  EXPECT_EQ(ReadFile(dir / "name"), "old");
  RemoveFolder(dir);
}

}  // namespace
