// The program as a user on Windows meets it, end to end. make test-windows
// runs these cases against zentar.exe under Wine (ZENTAR_E2E_PROGRAM);
// ctest runs them against the Linux build, which must behave the same.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"
#include "tests/support/files.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden";
// The keys that put ACRONYM in the acronym field of an empty form and save.
std::string SaveAs(const std::string& acronym) {
  return kToForm + AcronymThenConfirmation(acronym) + "y";
}

// What every run leaves beside what the program itself writes.
const std::vector<std::string> kRunFiles = {"dump", "stderr.txt", "stdout.txt", "trace.txt"};

std::vector<std::string> RunFilesAnd(std::vector<std::string> more) {
  more.insert(more.end(), kRunFiles.begin(), kRunFiles.end());
  std::sort(more.begin(), more.end());
  return more;
}

bool RunsTheWindowsProgram() {
  const std::vector<std::string> command = ProgramCommand();
  const std::string& program = command.back();
  return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

TEST(OnWindows, TheGoldenFormSavesTheGoldenFileAndNothingElse) {
  fs::path dir = ScratchDir("windows-form");
  ProgramRun run = RunZentar({"--machine", "486", "--keys", kToForm + GoldenFormKeys() + "y"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
  EXPECT_EQ(Entries(dir), RunFilesAnd({"ZBBS.APP"}));
}

// The save over an application of the same name replaces it whole, and so
// does the save of an application that was opened to be amended.
TEST(OnWindows, AnOldFileIsReplacedWhole) {
  fs::path dir = ScratchDir("windows-replace");
  std::ofstream(dir / "ZBBS.APP", std::ios::binary) << "an older application\r\n";
  ProgramRun run = RunZentar({"--machine", "486", "--keys", kToForm + GoldenFormKeys() + "y"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
  EXPECT_EQ(Entries(dir), RunFilesAnd({"ZBBS.APP"}));

  ProgramRun amended = RunZentar(
      {"--machine", "486", "--keys", kToForm + Repeat("{Down}", 25) + "y", "ZBBS.APP"}, dir);
  EXPECT_EQ(amended.status, 0) << amended.err;
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
  EXPECT_EQ(Entries(dir), RunFilesAnd({"ZBBS.APP"}));
}

TEST(OnWindows, BadInputEndsWithItsStatus) {
  fs::path dir = ScratchDir("windows-bad-input");
  const std::string golden = ReadFile(kGolden / "ZBBS.APP");
  std::ofstream(dir / "CUT.APP", std::ios::binary) << golden.substr(0, golden.size() / 2);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;  // in standard output or standard error
  } cases[] = {
      {{"--no-such-option"}, 2, "--no-such-option"},
      {{"--check", "CUT.APP"}, 1, "CUT.APP: line "},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunZentar(c.args, dir);
    EXPECT_EQ(run.status, c.status) << c.args[0] << run.err;
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << run.out << run.err;
  }
}

// Names beyond ASCII come through the command line and the file system
// whole (UTF-8 inside, the system's wide characters outside).
TEST(OnWindows, FileNamesBeyondAsciiAreOpened) {
  fs::path dir = ScratchDir("windows-names");
  const std::string name =
      "Z\xc3\xbcrich \xce\xa9.APP";  // "Zürich Ω.APP": no ANSI code page has both
  fs::copy_file(kGolden / "ZBBS.APP", dir / fs::u8path(name));
  ProgramRun run = RunZentar({"--check", name}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string out = run.out;  // Windows' standard output ends its lines in CR LF
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  EXPECT_EQ(out, name + ": ok\n");
}

// The folders a run makes for its dumps and its recording take the names
// given (UTF-8 inside, wide characters outside), not those bytes read in
// another code page.
TEST(OnWindows, OutputFoldersBeyondAsciiAreMadeUnderTheirNames) {
  fs::path dir = ScratchDir("windows-output-names");
  const std::string dump = "\xc3\xbcn\xc3\xaf";        // "ünï"
  const std::string record = "\xc3\xa9-rec \xce\xa9";  // "é-rec Ω"
  ProgramRun run =
      RunZentar({"--keys", "x{wait 300}{Esc}", "--dump", dump + "/dump", "--record", record}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> made = {"stderr.txt", "stdout.txt", "trace.txt", dump, record};
  std::sort(made.begin(), made.end());
  EXPECT_EQ(Entries(dir), made);
  EXPECT_NE(ReadFile(dir / fs::u8path(dump) / "dump" / "text.txt").find("Well, what'd ya think?"),
            std::string::npos);
  EXPECT_TRUE(ReadIndexedPng(dir / fs::u8path(record) / "000001.png").ok());
}

// A trace into the null device is written as the device takes it, with the
// run's own status (tests/windows/console_test.sh writes one into a console).
TEST(OnWindows, ATraceIntoADeviceEndsAsTheRunDoes) {
  const std::vector<std::string> devices = RunsTheWindowsProgram()
                                               ? std::vector<std::string>{"NUL", "nul"}
                                               : std::vector<std::string>{"/dev/null"};
  for (const std::string& device : devices) {
    fs::path dir = ScratchDir("windows-trace-device");
    ProgramRun run = RunZentar({"--keys", "x{wait 300}{Esc}", "--trace", device}, dir);
    EXPECT_EQ(run.status, 0) << device << ": " << run.err;
    EXPECT_EQ(run.err.find("trace"), std::string::npos) << device << ": " << run.err;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"dump", "stderr.txt", "stdout.txt"}))
        << device;
  }
}

// A run without a console (as these tests start it) is told that CON is
// not there, not that a descriptor was bad.
TEST(OnWindows, ATraceIntoAMissingConsoleSaysSo) {
  if (!RunsTheWindowsProgram()) GTEST_SKIP() << "CON is Windows' console";
  fs::path dir = ScratchDir("windows-trace-con");
  ProgramRun run = RunZentar({"--keys", "x{wait 300}{Esc}", "--trace", "CON"}, dir);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("'CON': No such device or address"), std::string::npos) << run.err;
}

TEST(OnWindows, AReadOnlyOldFileIsNotReplaced) {
  fs::path dir = ScratchDir("windows-read-only");
  const std::string old = "an older application\r\n";
  std::ofstream(dir / "ZBBS.APP", std::ios::binary) << old;
  fs::permissions(dir / "ZBBS.APP",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ProgramRun run = RunZentar({"--machine", "486", "--keys", kToForm + GoldenFormKeys() + "y"}, dir);
  EXPECT_EQ(run.status, 1) << run.err;
  ASSERT_FALSE(run.text_rows().empty());
  EXPECT_EQ(run.text_rows()[0], " Cannot open file: ZBBS.APP");
  EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), old);
  EXPECT_EQ(Entries(dir), RunFilesAnd({"ZBBS.APP"}));
}

// The rename over the name fails (a folder of that name): the temporary
// file goes, and the folder stays as it was.
TEST(OnWindows, AFailedSaveLeavesNoTemporaryFile) {
  fs::path dir = ScratchDir("windows-failed-save");
  fs::create_directory(dir / "ZBBS.APP");
  ProgramRun run = RunZentar({"--machine", "486", "--keys", kToForm + GoldenFormKeys() + "y"}, dir);
  EXPECT_EQ(run.status, 1) << run.err;
  ASSERT_FALSE(run.text_rows().empty());
  EXPECT_EQ(run.text_rows()[0], " Cannot write file: ZBBS.APP (Is a directory)");
  EXPECT_EQ(Entries(dir), RunFilesAnd({"ZBBS.APP"}));
  EXPECT_TRUE(fs::is_empty(dir / "ZBBS.APP"));
}

// On Windows such a name would open the device; on Linux it would make a
// file that no board's machine can take.
TEST(OnWindows, AnAcronymThatIsADeviceNameIsRefused) {
  for (const char* acronym : {"CON", "nul", "Com1", "LPT9"}) {
    fs::path dir = ScratchDir(std::string("windows-device-") + acronym);
    ProgramRun run = RunZentar({"--machine", "486", "--keys", SaveAs(acronym)}, dir);
    EXPECT_EQ(run.status, 1) << acronym << run.err;
    std::string name = acronym;
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    ASSERT_FALSE(run.text_rows().empty());
    EXPECT_EQ(run.text_rows()[0], " Cannot open file: " + name + ".APP");
    EXPECT_NE(run.err.find("cannot save " + name + ".APP: " + name +
                           " is a device's name on DOS and Windows"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Entries(dir), RunFilesAnd({})) << acronym;
  }
}

// "/?" is --help, as every Windows program takes it; the help names only
// what the Windows build has: no terminal, no ending of a terminal's, and
// the settings file as Windows writes paths.
TEST(OnWindows, SlashQuestionMarkIsTheHelpOfTheWindowsBuild) {
  if (!RunsTheWindowsProgram()) GTEST_SKIP() << "the Linux build has the terminal";
  fs::path dir = ScratchDir("windows-help");
  ProgramRun help = RunZentar({"--help"}, dir);
  ProgramRun asked = RunZentar({"/?"}, dir);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out, help.out);
  EXPECT_NE(help.out.find("Usage: zentar [OPTION]..."), std::string::npos) << help.out;
  for (const char* absent : {"--terminal", "terminal-graphics", "129", "143", "hung up"})
    EXPECT_EQ(help.out.find(absent), std::string::npos) << absent << " in\n" << help.out;
  EXPECT_NE(help.out.find("Settings file: C:\\users\\"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\\AppData\\Roaming\\zentar\\zentar.conf"), std::string::npos)
      << help.out;
}

// A character Windows does not allow in a file name: the red bar as for
// every name that cannot be made, and the reason on standard error, not
// "No such file or directory".
TEST(OnWindows, ACharacterWindowsRefusesIsTheReasonSaid) {
  if (!RunsTheWindowsProgram()) GTEST_SKIP() << "Linux takes these characters in a name";
  for (const char* acronym : {"A*B", "A?B", "A<B", "A|B", "A\"B"}) {
    fs::path dir = ScratchDir("windows-character");
    ProgramRun run = RunZentar({"--machine", "486", "--keys", SaveAs(acronym)}, dir);
    EXPECT_EQ(run.status, 1) << acronym << run.err;
    const std::string name = std::string(acronym) + ".APP";
    ASSERT_FALSE(run.text_rows().empty());
    EXPECT_EQ(run.text_rows()[0], " Cannot open file: " + name);
    const std::string reason = std::string("Windows does not allow '") + acronym[1] + "' in a name";
    EXPECT_NE(run.err.find("cannot save " + name + ": " + reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("No such file or directory"), std::string::npos) << run.err;
    EXPECT_EQ(Entries(dir), RunFilesAnd({})) << acronym;
  }
}

// Opened from a folder, named as Windows names it (with '\\'): saved
// there, beside the file opened, not in the current folder.
TEST(OnWindows, AnOpenedApplicationIsSavedInItsFolder) {
  fs::path dir = ScratchDir("windows-opened-folder");
  fs::create_directories(dir / "sub");
  fs::copy_file(kGolden / "ZBBS.APP", dir / "sub/ZBBS.APP");
  const std::string opened = RunsTheWindowsProgram() ? "sub\\ZBBS.APP" : "sub/ZBBS.APP";
  ProgramRun run =
      RunZentar({"--machine", "486", "--keys", kToForm + Repeat("{Down}", 25) + "y", opened}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Entries(dir), RunFilesAnd({"sub"}));
  EXPECT_EQ(ReadFile(dir / "sub/ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
  EXPECT_NE(run.out.find("the application is saved in the folder sub"), std::string::npos)
      << run.out;
}

// Amended in a folder whose name goes beyond ASCII: the file saved is the
// one opened, replaced whole, with nothing kept beside it.
TEST(OnWindows, AnApplicationAmendedInAFolderBeyondAsciiIsReplacedWhole) {
  fs::path dir = ScratchDir("windows-opened-beyond-ascii");
  const std::string folder =
      "s\xc3\xbc"
      "d \xce\xa9";  // "süd Ω"
  fs::create_directories(dir / fs::u8path(folder));
  fs::copy_file(kGolden / "ZBBS.APP", dir / fs::u8path(folder) / "ZBBS.APP");
  ProgramRun run = RunZentar(
      {"--machine", "486", "--keys", kToForm + Repeat("{Down}", 25) + "y", folder + "/ZBBS.APP"},
      dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Entries(dir / fs::u8path(folder)), std::vector<std::string>{"ZBBS.APP"});
  EXPECT_EQ(ReadFile(dir / fs::u8path(folder) / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP"));
  EXPECT_EQ(run.err.find("~"), std::string::npos) << run.err;
}

TEST(OnWindows, TheTerminalIsSaidToBeMissing) {
  if (!RunsTheWindowsProgram()) GTEST_SKIP() << "the Linux build has the terminal";
  fs::path dir = ScratchDir("windows-terminal");
  ProgramRun run = RunZentar({"--terminal"}, dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--terminal is not available on Windows"), std::string::npos) << run.err;
}

}  // namespace
