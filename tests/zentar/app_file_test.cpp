// The application file: its bytes, its name, and a save that never destroys
// what was there.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/console.h"
#include "dos/exit.h"
#include "zentar/zentar.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Checks the text ApplicationText builds from the global Flds, the name AppFileName makes of an
// acronym, and what SaveForm leaves on the disk. The saving tests run in a scratch folder made
// current, because SaveForm takes its file name from the acronym field and writes relative to that
// folder. Saves that must fail, or that need another user, run in a death test's child, so that
// the exit, the limits and the changed user end with it; the parent then looks at the files left
// behind.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb\r\n" gives "a" and "b" and leaves start at 6, the size of the text. Anything after the
  // last CR LF is not returned as a line, so the check after the loop has to catch it.
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  EXPECT_EQ(start, text.size()) << "the file ends with CR LF and nothing follows";
  return lines;
}

void ClearFields() { std::memset(Flds, 0, sizeof Flds); }

void SetField(int i, const char* value) { std::strcpy(Flds[i], value); }

// A scratch directory that is the current directory for one test.
class InScratchDir : public ::testing::Test {
 protected:
  // The folder must exist before it is entered. Flds is global and outlives a test, so it is
  // emptied here for tests that set only a field or two.
  void SetUp() override {
    dir_ = ScratchDir(std::string("app-") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    in_dir_.emplace(dir_);
    ClearFields();
  }
  void TearDown() override {
    // The folder is left before it is deleted, and its permissions are given back first: a test
    // may have taken away the write permission that removing the entries needs.
    in_dir_.reset();
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  // The :: picks the free function; without it the name would find this member, which takes no
  // argument.
  std::vector<std::string> Entries() const { return ::Entries(dir_); }
  fs::path dir_;
  // Optional, because the folder to enter is known only once SetUp has made it, and so that
  // TearDown can end the stay before the folder goes.
  std::optional<InFolder> in_dir_;
};

// Fatal errors end the process: report the console's first row on stderr so a
// death test can read the message.
[[noreturn]] void ExitShowingBar(int status) {
  // The cells are stored row by row, so the first kConsoleColumns of them are the top row, where
  // the error bar stands.
  const dos::Cell* cells = dos::console_cells();
  std::string row;
  for (int x = 0; x < dos::kConsoleColumns; ++x) row += static_cast<char>(cells[x].character);
  std::fprintf(stderr, "[%s]\n", row.c_str());
  std::fflush(stderr);
  // _exit keeps the status but skips exit handlers and static destructors, which belong to the
  // test program and not to the save under test.
  _exit(status);
}

// Writing at or past the limit fails with EFBIG and raises SIGXFSZ. The hard limit goes down too,
// and an ordinary process cannot raise it again, so call this only in a death test's child.
void LimitFileSize(rlim_t bytes) {
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

TEST(ApplicationText, EveryLineOfAFullForm) {
  ClearFields();
  // Each field gets a value of its own, so two fields written in the wrong order show up.
  for (int i = 0; i < kNumFields; ++i) SetField(i, ("value " + std::to_string(i)).c_str());
  SetField(kAcronymField, "zbbs");
  // A percent sign shows whether a value is ever taken as a printf format.
  SetField(3, "100% real");
  std::string expected = ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/zentar/golden/FULL.APP");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ApplicationText(), expected);
}

TEST(ApplicationText, LayoutRules) {
  ClearFields();
  SetField(kAcronymField, "abc");
  std::vector<std::string> lines = SplitCrLf(ApplicationText());
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], std::string(27, ' ') + "ZENTAR-NET APPLICATION");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "System Information");
  EXPECT_EQ(lines[3], std::string(18, '~'));
  EXPECT_EQ(lines[4], "BBS Name " + std::string(15, '-') + ": ");
  EXPECT_EQ(lines[38], "");
  EXPECT_EQ(lines[39], "Send your application to Quorvale at 555-555-0142");
  int field_lines = 0, empty_values = 0;
  for (const std::string& line : lines) {
    // An empty field's line is 26 characters: 24 of label, space and hyphens, then ": ". The size
    // test comes first because compare throws when its position lies past the end of the line.
    if (line.size() < 26 || line.compare(24, 2, ": ") != 0) continue;
    ++field_lines;
    if (line.size() == 26) ++empty_values;
  }
  EXPECT_EQ(field_lines, 25);
  // Only the acronym is set, so 24 of the 25 fields are empty.
  EXPECT_EQ(empty_values, 24);
  // The hyphens fill each label to column 24; the acronym is written as typed.
  struct Fill {
    // Label, one space and hyphens add up to 24: "BBS Name" is 8 + 1 + 15, "Modem Operate 24 Hrs."
    // is 21 + 1 + 2.
    const char* label;
    int hyphens;
    const char* value;
  } fills[] = {{"BBS Name", 15, ""},
               {"BBS Acronym", 12, "abc"},
               {"Reference #1", 11, ""},
               {"Board #1/Area Code", 5, ""},
               {"Modem Operate 24 Hrs.", 2, ""}};
  for (const Fill& f : fills) {
    std::string line = std::string(f.label) + " " + std::string(f.hyphens, '-') + ": " + f.value;
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST(AppFileName, UpperCasesLettersOnly) {
  struct Case {
    const char* acronym;
    const char* name;
  } cases[] = {{"abc", "ABC.APP"}, {"ABC", "ABC.APP"}, {"a1-%z", "A1-%Z.APP"}, {"   ", "   .APP"}};
  for (const Case& c : cases) {
    char out[81];
    AppFileName(c.acronym, out);
    EXPECT_STREQ(out, c.name) << c.acronym;
  }
}

TEST_F(InScratchDir, SaveWritesTheNamedFileAndNothingElse) {
  SetField(kAcronymField, "abc");
  SetField(0, "50% off");
  SaveForm();
  // The whole listing is compared, so a temporary file left behind fails the test as well.
  EXPECT_EQ(Entries(), std::vector<std::string>{"ABC.APP"});
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
}

TEST_F(InScratchDir, SaveReplacesAnExistingFileAndASymlinkItself) {
  SetField(kAcronymField, "abc");
  std::ofstream(dir_ / "target.txt") << "untouched";
  fs::create_symlink("target.txt", dir_ / "ABC.APP");
  SaveForm();
  // The link itself gives way to a regular file; writing through it would have changed target.txt.
  EXPECT_FALSE(fs::is_symlink(dir_ / "ABC.APP"));
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
  EXPECT_EQ(ReadFile(dir_ / "target.txt"), "untouched");
  std::ofstream(dir_ / "ABC.APP") << "old";
  SaveForm();
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
}

using SaveDeathTest = InScratchDir;

// Names no DOS disk would have taken: a path, a control character (DEL,
// typed as Ctrl+Backspace, included), a hidden name.
TEST_F(SaveDeathTest, AnAcronymThatIsNoPlainFileNameIsRefused) {
  struct Case {
    const char* acronym;
    // A dot without a backslash matches whatever the bar shows for a control character: "a\tb" is
    // looked for as "A.B\.APP".
    const char* message;  // a regular expression
  } cases[] = {
      {"../x", "Cannot open file: \\.\\./X\\.APP"}, {"a\\b", "Cannot open file: A\\\\B\\.APP"},
      {"\x7f", "Cannot open file: .\\.APP"},        {"ab\x7f", "Cannot open file: AB.\\.APP"},
      {"a\tb", "Cannot open file: A.B\\.APP"},      {"\x1b", "Cannot open file: .\\.APP"},
      {".", "Cannot open file: \\.\\.APP"},         {"..", "Cannot open file: \\.\\.\\.APP"},
      {".hid", "Cannot open file: \\.HID\\.APP"}};
  for (const Case& c : cases) {
    SetField(kAcronymField, c.acronym);
    EXPECT_EXIT(
        {
          dos::set_exit_hook(&ExitShowingBar);
          SaveForm();
        },
        ::testing::ExitedWithCode(1), c.message);
    EXPECT_TRUE(Entries().empty());
    // "../x" becomes "../X.APP", which would land beside the scratch folder, where Entries does
    // not look.
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "X.APP"));
  }
}

// A device name opens the device on DOS and Windows: refused everywhere.
TEST_F(SaveDeathTest, AnAcronymThatIsADeviceNameIsRefused) {
  // Case makes no difference, and neither does a space after the name: "CON " is refused like
  // "CON".
  for (const char* acronym : {"CON", "nul", "Aux", "prn", "COM1", "lpt9", "CON "}) {
    SetField(kAcronymField, acronym);
    char name[81];
    AppFileName(acronym, name);
    EXPECT_EXIT(
        {
          dos::set_exit_hook(&ExitShowingBar);
          SaveForm();
        },
        ::testing::ExitedWithCode(1), std::string("Cannot open file: ") + name);
    EXPECT_TRUE(Entries().empty()) << acronym;
  }
}

TEST_F(SaveDeathTest, AFailedWriteLeavesTheOldFile) {
  SetField(kAcronymField, "abc");
  std::ofstream(dir_ / "ABC.APP") << "old application";
  // "Cannot write" and not "Cannot open": the save gets as far as writing, and fails there.
  EXPECT_EXIT(
      {
        dos::set_exit_hook(&ExitShowingBar);
        LimitFileSize(100);  // smaller than the file
        SaveForm();
      },
      ::testing::ExitedWithCode(1), "Cannot write file: ABC\\.APP");
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), "old application");
  EXPECT_EQ(Entries(), std::vector<std::string>{"ABC.APP"});
}

TEST_F(SaveDeathTest, AWriteProtectedDirectoryLeavesTheOldFile) {
  SetField(kAcronymField, "abc");
  std::ofstream(dir_ / "ABC.APP") << "old application";
  // This is mode 0555: files can be reached and listed, but no entry can be added or renamed,
  // although ABC.APP itself stays writable. Status 99 keeps a failed change of user from passing
  // for the expected 1.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_EXIT(
      {
        dos::set_exit_hook(&ExitShowingBar);
        // Root writes anywhere: act as an ordinary user for this run.
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(99);
        SaveForm();
      },
      ::testing::ExitedWithCode(1), "Cannot open file: ABC\\.APP");
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), "old application");
  EXPECT_EQ(Entries(), std::vector<std::string>{"ABC.APP"});
}

TEST_F(InScratchDir, ABlankAcronymOrOneWithADotInsideNamesAFile) {
  // Only a dot at the very start is refused, so " .x" is accepted and gives " .X.APP".
  for (const char* acronym : {"   ", " .x", "a.b", "~%{}"}) {
    SetField(kAcronymField, acronym);
    SaveForm();
    char name[81];
    AppFileName(acronym, name);
    EXPECT_EQ(ReadFile(dir_ / name), ApplicationText()) << '"' << acronym << '"';
  }
  EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(InScratchDir, DelStaysAValueCharacter) {
  SetField(kAcronymField, "abc");
  // The same character is refused in an acronym, which names a file, but kept in any other value.
  SetField(0, "x\x7fy");
  SaveForm();
  EXPECT_NE(ReadFile(dir_ / "ABC.APP").find(": x\x7fy\r\n"), std::string::npos);
}

// The permissions of the file replaced are kept; a new file gets the umask.
TEST_F(InScratchDir, TheSaveKeepsTheOldModeAndANewFileTakesTheUmask) {
  SetField(kAcronymField, "abc");
  for (mode_t mode : {0600, 0640, 0604, 0660, 0664}) {
    std::ofstream(dir_ / "ABC.APP") << "old";
    chmod("ABC.APP", mode);
    SaveForm();
    struct stat st;
    ASSERT_EQ(stat("ABC.APP", &st), 0);
    // 07777 drops the file type from st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
  }
  for (mode_t mask : {022, 077, 002}) {
    // The old file must go first, or its mode would be kept and the umask would not show.
    fs::remove(dir_ / "ABC.APP");
    mode_t old_mask = umask(mask);
    SaveForm();
    umask(old_mask);
    struct stat st;
    ASSERT_EQ(stat("ABC.APP", &st), 0);
    // Mask 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << "umask " << std::oct << mask;
  }
}

TEST_F(SaveDeathTest, AReadOnlyOldFileIsNotReplaced) {
  SetField(kAcronymField, "abc");
  for (mode_t mode : {0444, 0400, 0000}) {
    std::ofstream(dir_ / "ABC.APP") << "old application";
    chmod("ABC.APP", mode);
    EXPECT_EXIT(
        {
          dos::set_exit_hook(&ExitShowingBar);
          SaveForm();
        },
        ::testing::ExitedWithCode(1), "Cannot open file: ABC\\.APP")
        << std::oct << mode;
    EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), "old application");
    EXPECT_EQ(Entries(), std::vector<std::string>{"ABC.APP"});
    struct stat st;
    ASSERT_EQ(stat("ABC.APP", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    // Makes the file writable again, so that the next round can put the old text back.
    chmod("ABC.APP", 0600);
  }
}

// A file the saver may write but whose group it cannot give the new file:
// the group's permissions go, so the file is open to no one new.
TEST_F(SaveDeathTest, AGroupThatCannotBeKeptLosesItsPermissions) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set up another user's file";
  SetField(kAcronymField, "abc");
  std::ofstream(dir_ / "ABC.APP") << "old application";
  ASSERT_EQ(chown("ABC.APP", 65534, 0), 0);
  ASSERT_EQ(chmod("ABC.APP", 0660), 0);
  // The other user has to create and rename files in this folder.
  fs::permissions(dir_, fs::perms::all);
  // Groups are given up before the user, since that takes root's rights. With no extra groups the
  // child is not in group 0 and cannot give it to the new file, so 0660 ends as 0600.
  EXPECT_EXIT(
      {
        if (setresgid(65534, 65534, 65534) != 0 || setgroups(0, nullptr) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
          _exit(99);
        SaveForm();
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  struct stat st;
  ASSERT_EQ(stat("ABC.APP", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
}

// The file is saved; a directory that cannot be flushed after the rename is
// said on standard error (here one this user may write but not read).
TEST_F(SaveDeathTest, ADirectoryThatCannotBeFlushedIsSaid) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  SetField(kAcronymField, "abc");
  // Mode 0733: write and search are enough to create and rename, but opening the folder to flush
  // it needs read.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec |
                            fs::perms::group_write | fs::perms::group_exec);
  EXPECT_EXIT(
      {
        if (setresgid(65534, 65534, 65534) != 0 || setgroups(0, nullptr) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
          _exit(99);
        SaveForm();
        _exit(0);
      },
      ::testing::ExitedWithCode(0),
      "^zentar: saved ABC\\.APP, but the directory could not be flushed: Permission denied\n$");
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
}
