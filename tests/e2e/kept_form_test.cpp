// The unfinished application kept in the state folder, as the real program
// keeps it: every ending that is not a save leaves it with what was typed,
// --resume gives it back, a save removes it; a failed save says why; the
// folder that cannot be written is said at the start.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/missing_tool.h"
#include "tests/support/run_zentar.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden";
const std::string kKeptLine = "what you typed is kept: zentar --resume continues it\n";

// The first field typed, the acronym (field 15) typed, down past the last
// field and Y at the confirmation.
std::string FormWithAcronym(const std::string& acronym) {
  return kToForm + "Zirconia" + AcronymThenConfirmation(acronym) + "y";
}

// The state folder of the case's own, for the runs that follow.
fs::path OwnStateFolder(const fs::path& dir) {
  const fs::path state = dir / "state";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  return state;
}

fs::path KeptFile(const fs::path& state) { return state / "zentar/unfinished.APP"; }

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

struct Ending {
  const char* name;
  std::string keys;
  int status;
  std::string err;      // a line standard error holds ("" none asked)
  std::string acronym;  // the acronym line's value in the kept file ("" not typed)
  bool read_only_zbbs;  // a read-only ZBBS.APP is in the folder
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class EachEnding : public testing::TestWithParam<Ending> {};

// The kept file holds what was typed, for this user only, and the run's last
// line says so; no application file is left.
TEST_P(EachEnding, LeavesTheKeptFileWithWhatWasTyped) {
  const Ending& e = GetParam();
  const fs::path dir = ScratchDir(std::string("kept-") + e.name);
  const fs::path state = OwnStateFolder(dir);
  if (e.read_only_zbbs) {
    fs::copy_file(kGolden / "ZBBS.APP", dir / "ZBBS.APP");
    chmod((dir / "ZBBS.APP").c_str(), 0444);
  }
  ProgramRun run = RunZentar({"--machine", "486", "--keep", "--keys", e.keys}, dir);
  EXPECT_EQ(run.status, e.status) << run.err;
  if (!e.err.empty()) {
    EXPECT_NE(run.err.find(e.err + "\n"), std::string::npos) << run.err;
  }
  const std::string kept = ReadFile(KeptFile(state));
  EXPECT_NE(kept.find("BBS Name ---------------: Zirconia\r\n"), std::string::npos) << kept;
  if (!e.acronym.empty()) {
    EXPECT_NE(kept.find("BBS Acronym ------------: " + e.acronym + "\r\n"), std::string::npos)
        << kept;
  }
  EXPECT_EQ(ModeOf(KeptFile(state)), 0600u);
  EXPECT_EQ(Entries(state / "zentar"), std::vector<std::string>{"unfinished.APP"});
  ASSERT_GE(run.out.size(), kKeptLine.size());
  EXPECT_EQ(run.out.substr(run.out.size() - kKeptLine.size()), kKeptLine) << run.out;
  if (e.read_only_zbbs) {
    EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
  }
}

const Ending kEndings[] = {
    {"esc", kToForm + "Zirconia{Down}Springfield{Esc}", 0, "", "", false},
    // Typed into the field in hand, not left: the ending keeps it too.
    {"esc-in-the-field", kToForm + "Zirconia{Esc}", 0, "", "", false},
    {"script-ran-out", kToForm + "Zirconia{Down}Spring", 3, "", "", false},
    {"slash", FormWithAcronym("N/A"), 1,
     "zentar: cannot save N/A.APP: '/' cannot be in a file name", "N/A", false},
    {"device", FormWithAcronym("con"), 1,
     "zentar: cannot save CON.APP: CON is a device's name on DOS and Windows", "con", false},
    {"read-only", FormWithAcronym("zbbs"), 1,
     "zentar: cannot save ZBBS.APP: Permission denied (the file is read-only to you)", "zbbs",
     true},
};

INSTANTIATE_TEST_SUITE_P(KeptForm, EachEnding, testing::ValuesIn(kEndings),
                         [](const testing::TestParamInfo<Ending>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// --resume starts the form with the kept values: saved at once, the file is
// the kept one byte for byte, and the kept file is gone.
TEST(KeptForm, ResumeGivesItBackByteForByteAndASaveRemovesIt) {
  const fs::path dir = ScratchDir("kept-resume");
  const fs::path state = OwnStateFolder(dir);
  ProgramRun first = RunZentar(
      {"--machine", "486", "--keep", "--keys",
       kToForm + "Zirconia{Down}Springfield, OR" + Repeat("{Down}", 13) + "zir{Down}8pm{Esc}"},
      dir);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string kept = ReadFile(KeptFile(state));
  ASSERT_NE(kept.find("Best Time to Call ------: 8pm\r\n"), std::string::npos) << kept;

  ProgramRun second = RunZentar(
      {"--machine", "486", "--resume", "--keys", kToForm + Repeat("{Down}", kFormFields) + "y"},
      dir);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(ReadFile(dir / "ZIR.APP"), kept);
  EXPECT_FALSE(fs::exists(KeptFile(state)));
  EXPECT_EQ(second.out.find("what you typed is kept"), std::string::npos) << second.out;
}

// Nothing kept: --resume ends the run before any screen, saying so.
TEST(KeptForm, ResumeWithNothingKeptEndsTheRunSayingSo) {
  const fs::path dir = ScratchDir("kept-resume-none");
  OwnStateFolder(dir);
  ProgramRun run = RunZentar({"--resume"}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("zentar: --resume: no unfinished application is kept"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(run.dump() / "text.txt")) << "a screen was shown";
}

// Headless runs (scripts, tests) keep nothing unless asked; --no-keep after
// --keep keeps nothing either; nothing typed, nothing kept.
TEST(KeptForm, NothingIsKeptWhereItIsNotAskedFor) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"headless", {"--keys", kToForm + "Zirconia{Esc}"}},
      {"no-keep", {"--keep", "--no-keep", "--keys", kToForm + "Zirconia{Esc}"}},
      {"nothing-typed", {"--keep", "--keys", kToForm + "{Down}{Down}{Esc}"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = ScratchDir(std::string("kept-none-") + c.name);
    const fs::path state = OwnStateFolder(dir);
    std::vector<std::string> args = {"--machine", "486"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProgramRun run = RunZentar(args, dir);
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_FALSE(fs::exists(KeptFile(state))) << c.name;
    EXPECT_EQ(run.out.find("what you typed is kept"), std::string::npos) << c.name;
  }
}

// The screen reader's transcript (on standard output) says the failed
// save's reason and, last, that what was typed is kept, each once.
TEST(KeptForm, TheTranscriptSaysWhySavingFailedAndThatTheFormIsKept) {
  const fs::path dir = ScratchDir("kept-transcript");
  OwnStateFolder(dir);
  ProgramRun run = RunZentar(
      {"--machine", "486", "--keep", "--screen-reader", "--keys", FormWithAcronym("N/A")}, dir);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string reason = "cannot save N/A.APP: '/' cannot be in a file name\n";
  EXPECT_NE(run.out.find(reason), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("zentar: " + reason), std::string::npos) << run.err;
  ASSERT_GE(run.out.size(), kKeptLine.size());
  EXPECT_EQ(run.out.substr(run.out.size() - kKeptLine.size()), kKeptLine) << run.out;
  EXPECT_EQ(run.out.find("what you typed is kept"), run.out.size() - kKeptLine.size())
      << "said twice";
}

// Where the transcript and standard error are one file (a terminal that a
// screen reader reads, 2>&1), the failed save's reason is said once.
TEST(KeptForm, TheReasonIsSaidOnceWhereTheTranscriptIsStandardError) {
  const fs::path dir = ScratchDir("kept-transcript-one-file");
  OwnStateFolder(dir);
  std::string command = "cd '" + dir.string() + "' &&";
  for (const std::string& word : ProgramCommand()) command += " '" + word + "'";
  command += " --headless --data-dir '" + std::string(ZENTAR_DATA_DIR) +
             "' --machine 486 --keep --screen-reader --keys '" + FormWithAcronym("N/A") +
             "' >both.txt 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string both = ReadFile(dir / "both.txt");
  const std::string reason = "cannot save N/A.APP: '/' cannot be in a file name\n";
  const size_t first = both.find(reason);
  ASSERT_NE(first, std::string::npos) << both;
  EXPECT_EQ(both.find(reason, first + 1), std::string::npos) << "said twice:\n" << both;
}

// An application opened from another folder is saved in that folder, over
// the opened file, and the line after the farewell names the folder.
TEST(KeptForm, AnOpenedApplicationIsSavedInItsOwnFolder) {
  const fs::path dir = ScratchDir("kept-opened-folder");
  fs::create_directories(dir / "boards");
  fs::copy_file(kGolden / "ZBBS.APP", dir / "boards/ZBBS.APP");
  ProgramRun run = RunZentar(
      {"--machine", "486", "--keys",
       kToForm + "{Down}{Down}" + Repeat("{Bksp}", 9) + "Owl" + Repeat("{Down}", 23) + "y",
       "boards/ZBBS.APP"},
      dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(dir / "ZBBS.APP"));
  EXPECT_NE(ReadFile(dir / "boards/ZBBS.APP").find("SysOp's Handle ---------: Owl\r\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("the application is saved in the folder boards\n"), std::string::npos)
      << run.out;
}

// As another user than the folder's owner (the tests run as root: nobody),
// in a folder that user cannot write: said at the start, before any typing;
// the save says why it failed, and what was typed is kept.
TEST(KeptForm, AFolderThatCannotBeWrittenIsSaidAtTheStartAndTheSaveSaysWhy) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  if (access("/usr/bin/setpriv", X_OK) != 0) ZENTAR_SKIP_WITHOUT_TOOL() << "setpriv is missing";
  const fs::path dir = ScratchDir("kept-unwritable-folder");
  const fs::path own = dir / "nobodys";
  fs::create_directories(own);
  chmod(own.c_str(), 0777);
  const fs::path folder = dir / "roots";
  fs::create_directories(folder);
  chmod(folder.c_str(), 0755);
  fs::copy_file(kGolden / "ZBBS.APP", folder / "ZBBS.APP");
  chmod((folder / "ZBBS.APP").c_str(), 0666);
  const fs::path state = own / "state";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  setenv(
      "ZENTAR_E2E_PROGRAM",
      (std::string("/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ") + ZENTAR_BINARY)
          .c_str(),
      1);
  ProgramRun run = RunZentar(
      {"--machine", "486", "--keep", "--dump", (own / "dump").string(), "--trace",
       (own / "trace.txt").string(), "--keys",
       kToForm + "{Down}{Down}" + Repeat("{Bksp}", 9) + "Owl" + Repeat("{Down}", 23) + "y",
       "ZBBS.APP"},
      folder);
  unsetenv("ZENTAR_E2E_PROGRAM");
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string warning = "zentar: the current folder (" + folder.string() +
                              ") cannot be written (Permission denied): the application "
                              "cannot be saved there\n";
  EXPECT_EQ(run.err.find(warning), 0u) << run.err;
  EXPECT_NE(run.err.find("zentar: cannot save ZBBS.APP: Permission denied\n"), std::string::npos)
      << run.err;
  EXPECT_NE(ReadFile(KeptFile(state)).find("SysOp's Handle ---------: Owl\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(folder / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
}

}  // namespace
