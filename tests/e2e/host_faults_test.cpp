// Faults of the first releases as the real program shows them: a boxed
// message before the graphics screen, a data file found nowhere or not a
// regular file; outputs that are devices, FIFOs or files to keep, a
// file-size limit, a dead pipe, a full standard output, settings that are
// actions, names that hold control characters.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

// How a child of the program runs, beyond its arguments: where standard
// output goes ("" a file of the run), whether standard error is a pipe that
// nobody reads, the file-size limit (0 none), a settings home.
struct ChildSetup {
  std::string out_path;
  bool dead_stderr = false;
  rlim_t file_limit = 0;
  std::string config_home;
};

// Runs the program with exactly these arguments (no outputs added) in dir.
ProgramRun RunChild(const std::vector<std::string>& args, const fs::path& dir,
                    const ChildSetup& setup = {}) {
  ProgramRun run;
  run.dir = dir;
  std::vector<std::string> words = ProgramCommand();
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const fs::path out = setup.out_path.empty() ? dir / "stdout.txt" : fs::path(setup.out_path);
  const fs::path err = dir / "stderr.txt";
  int dead[2] = {-1, -1};
  if (setup.dead_stderr && pipe(dead) != 0) ADD_FAILURE() << "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e =
        setup.dead_stderr ? dead[1] : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) _exit(121);
    if (setup.dead_stderr) close(dead[0]);  // nobody will read it
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    // The child starts with the default action for SIGPIPE, as from a shell.
    signal(SIGPIPE, SIG_DFL);
    if (setup.file_limit != 0) {
      const struct rlimit limit = {setup.file_limit, setup.file_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    if (!setup.config_home.empty()) setenv("XDG_CONFIG_HOME", setup.config_home.c_str(), 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (setup.dead_stderr) {
    close(dead[0]);
    close(dead[1]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (setup.out_path.empty()) run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

std::vector<std::string> Headless(std::vector<std::string> args) {
  args.insert(args.begin(), {"--headless", "--machine", "486", "--data-dir", ZENTAR_DATA_DIR});
  return args;
}

// The intro shows graphics frames, then Esc leaves: status 0.
const std::string kThroughTheIntro = "x{wait 2000}{Esc}";

// A data directory with every data file but the one named.
fs::path DataWithout(const fs::path& dir, const std::string& missing) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  for (const char* name : {"FONTLOW.DAT", "PALETTE.DAT", "ZENTAR.3D"})
    if (name != missing) fs::copy_file(fs::path(ZENTAR_DATA_DIR) / name, data / name);
  return data;
}

TEST(TextModeMessage, ABoxedMessageBeforeTheGraphicsScreenIsWrittenOnTheConsole) {
  // With 64 KB the typed buffers cannot be set up: their messages come while
  // the start-up report is on screen, each waiting for its key.
  ProgramRun run = RunZentar({"--heap", "64", "--machine", "486", "--keys", "x"},
                             ScratchDir("text-mode-message"));
  EXPECT_EQ(run.status, 3) << run.err;
  const std::vector<std::string> rows = run.text_rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[8], "InitBuf failed:");
  EXPECT_EQ(rows[9], "can't allocate!");
  // The key went to the first message; the second waits for its own.
  EXPECT_EQ(rows[10], "AllocBufType failed:");
  const std::vector<std::string> trace = run.trace();
  EXPECT_NE(std::find(trace.begin(), trace.end(), "0 key 120"), trace.end());
}

TEST(DataFiles, AFileFoundNowhereIsNamedWithThePlacesSearched) {
  for (const char* name : {"FONTLOW.DAT", "PALETTE.DAT", "ZENTAR.3D"}) {
    const fs::path dir = ScratchDir(std::string("nowhere-") + name);
    const fs::path data = DataWithout(dir, name);
    ProgramRun run =
        RunZentar({"--machine", "486", "--keys", "x", "--data-dir", data.string()}, dir);
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_NE(run.err.find(std::string("cannot open ") + name + ": looked in ./" + name +
                           " (No such file or directory) and " + (data / name).string()),
              std::string::npos)
        << run.err;
  }
}

TEST(DataFiles, AFifoOrADeviceIsNotADataFileAndDoesNotHang) {
  const fs::path dir = ScratchDir("fifo-data");
  const fs::path data = DataWithout(dir, "ZENTAR.3D");
  ASSERT_EQ(mkfifo((dir / "ZENTAR.3D").c_str(), 0600), 0);
  ProgramRun fifo =
      RunZentar({"--machine", "486", "--keys", "x", "--data-dir", data.string()}, dir);
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.text_rows().at(0), " Could not open file: ZENTAR.3D");
  EXPECT_NE(fifo.err.find("./ZENTAR.3D (not a regular file)"), std::string::npos) << fifo.err;

  fs::remove(dir / "ZENTAR.3D");
  fs::create_symlink("/dev/zero", dir / "ZENTAR.3D");
  ProgramRun zero =
      RunZentar({"--machine", "486", "--keys", "x", "--data-dir", data.string()}, dir);
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.text_rows().at(0), " Could not open file: ZENTAR.3D");
}

// ---- Outputs ----

struct Refused {
  const char* name;
  void (*make)(const fs::path& target);
  const char* reason;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class RefusedGif : public testing::TestWithParam<Refused> {};

// A device, a FIFO or a folder named by --gif is refused before anything is
// opened: nothing blocks, nothing is removed, the run does not start.
TEST_P(RefusedGif, IsNamedAndLeftAsItWas) {
  const fs::path dir = ScratchDir(std::string("refused-gif-") + GetParam().name);
  const fs::path target = dir / "out.gif";
  GetParam().make(target);
  const fs::file_type type = fs::symlink_status(target).type();
  for (const char* front : {"--headless", "--terminal"}) {
    ProgramRun run = RunChild(
        {front, "--data-dir", ZENTAR_DATA_DIR, "--keys", kThroughTheIntro, "--gif", "out.gif"},
        dir);
    EXPECT_EQ(run.status, 2) << front;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              std::string("zentar: cannot write GIF file 'out.gif': ") + GetParam().reason)
        << front;
    EXPECT_EQ(fs::symlink_status(target).type(), type) << front;
  }
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"out.gif", "stderr.txt", "stdout.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedGif,
    testing::Values(
        Refused{"fifo", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0600), 0); },
                "not a regular file"},
        Refused{"device",
                [](const fs::path& t) {
                  // A device node of its own where the test may make one; a link
                  // to /dev/null elsewhere.
                  if (mknod(t.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                    fs::create_symlink("/dev/null", t);
                },
                "not a regular file"},
        Refused{"folder", [](const fs::path& t) { fs::create_directory(t); }, "Is a directory"}));

TEST(GifOutput, AnExistingFileIsReplacedWholeOrLeftAsItWas) {
  const fs::path dir = ScratchDir("gif-keeps");
  WriteFile(dir / "out.gif", "precious");
  chmod((dir / "out.gif").c_str(), 0640);
  // No graphics frame shown: no GIF, and the old file stays.
  ProgramRun none = RunChild(Headless({"--heap", "64", "--keys", "x", "--gif", "out.gif"}), dir);
  EXPECT_EQ(none.status, 3) << none.err;
  EXPECT_NE(none.err.find("no graphics frame was shown: no GIF file out.gif was written"),
            std::string::npos)
      << none.err;
  EXPECT_TRUE(ReadFile(dir / "out.gif") == "precious");
  // A recording replaces it whole, with its mode.
  ProgramRun shown = RunChild(Headless({"--keys", kThroughTheIntro, "--gif", "out.gif"}), dir);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(ReadFile(dir / "out.gif").substr(0, 6), "GIF89a");
  EXPECT_EQ(fs::status(dir / "out.gif").permissions(), fs::perms(0640));
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"out.gif", "stderr.txt", "stdout.txt"}))
      << "no temporary file is left";
}

TEST(TraceOutput, AFifoIsRefusedAndADeviceWritten) {
  const fs::path dir = ScratchDir("trace-kinds");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ProgramRun fifo = RunChild(Headless({"--keys", kThroughTheIntro, "--trace", "fifo"}), dir);
  EXPECT_EQ(fifo.status, 2);
  EXPECT_NE(fifo.err.find("cannot write trace file 'fifo': not a regular file"), std::string::npos)
      << fifo.err;
  ProgramRun null = RunChild(Headless({"--keys", kThroughTheIntro, "--trace", "/dev/null"}), dir);
  EXPECT_EQ(null.status, 0) << null.err;
}

// A FIFO or a folder where the dumps or the recorded frames go is not
// waited for, nor removed: that file fails, the rest is written, status 4.
TEST(DumpAndRecordOutputs, AFileThatIsNotRegularFailsAndStays) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* fifo;  // made first, in the run's folder
    const char* line;  // on standard error ("" none)
    int status;
  } cases[] = {
      {"dump",
       {"--dump", "dump"},
       "dump/text.txt",
       "cannot write the dumps in dump: not a regular file",
       4},
      {"record",
       {"--record", "rec"},
       "rec/000001.png",
       "cannot record frame rec/000001.png: not a regular file; recording stops",
       4},
      // No graphics frame shown: an old vga.png goes, but not a FIFO of that name.
      {"no picture", {"--heap", "64", "--dump", "dump"}, "dump/vga.png", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ScratchDir(std::string("not-regular-") + c.name);
    fs::create_directories((dir / c.fifo).parent_path());
    ASSERT_EQ(mkfifo((dir / c.fifo).c_str(), 0600), 0);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--keys", c.status == 3 ? "x" : kThroughTheIntro});
    ProgramRun run = RunChild(Headless(args), dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.line != '\0') {
      EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_fifo(dir / c.fifo));
  }
}

struct Limited {
  const char* name;
  std::vector<std::string> args;
  const char* line;  // on standard error
  rlim_t limit;      // in bytes: under what the output needs
};

void PrintTo(const Limited& l, std::ostream* os) { *os << l.name; }

class FileSizeLimit : public testing::TestWithParam<Limited> {};

// An output over the file-size limit fails as on a full disk: the run goes on
// to its end, says which output and why, and ends with status 4.
TEST_P(FileSizeLimit, FailsThatOutputAndTheRunEndsWithStatusFour) {
  const fs::path dir = ScratchDir(std::string("file-limit-") + GetParam().name);
  std::vector<std::string> args = {"--keys", kThroughTheIntro};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  ChildSetup setup;
  setup.file_limit = GetParam().limit;
  ProgramRun run = RunChild(Headless(args), dir, setup);
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find(GetParam().line), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Well, what'd ya think?"), std::string::npos) << "the farewell";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileSizeLimit,
    testing::Values(
        Limited{"trace", {"--trace", "t.txt"}, "cannot write the trace file: File too large", 1024},
        Limited{"gif", {"--gif", "g.gif"}, "cannot write the GIF file g.gif: File too large", 1024},
        // A frame of the intro is a small PNG: its palette alone is 768 bytes.
        Limited{
            "record", {"--record", "rec"}, "rec/000001.png: File too large; recording stops", 512},
        Limited{
            "dump", {"--dump", "dump"}, "cannot write the dumps in dump: File too large", 1024}));

TEST(FileSizeLimit, ASaveOverItFailsAsAnyFailedSave) {
  const fs::path dir = ScratchDir("file-limit-save");
  ChildSetup setup;
  setup.file_limit = 512;
  // Through the start-up and the intro to the form, the acronym, then down
  // past the last field and Y at the confirmation.
  const std::string keys = kToForm + AcronymThenConfirmation("zb") + "y";
  ProgramRun run = RunChild(Headless({"--keys", keys, "--dump", "dump"}), dir, setup);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.text_rows().at(0), " Cannot write file: ZB.APP (File too large)");
  EXPECT_FALSE(fs::exists(dir / "ZB.APP"));
}

TEST(DeadPipe, AStandardErrorNobodyReadsDoesNotEndTheRun) {
  const fs::path dir = ScratchDir("dead-stderr");
  ChildSetup setup;
  setup.dead_stderr = true;
  // The run says on standard error that no GIF was written, then goes on.
  ProgramRun run =
      RunChild(Headless({"--keys", "{Esc}", "--gif", "g.gif", "--dump", "dump"}), dir, setup);
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(fs::exists(dir / "dump" / "text.txt")) << "the ending went on";
}

TEST(FullStandardOutput, AnAnswerThatIsLostIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const fs::path dir = ScratchDir("full-stdout");
  fs::copy_file(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP", dir / "ZBBS.APP");
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--check", "ZBBS.APP"}, 1},
      {{"--help"}, 2},
      {{"--version"}, 2},
      // The last text screen, and the screen reader's lines, written as the
      // run goes: the reason of the first failed write is the one said.
      {{"--headless", "--keys", "x{wait 300} {Esc}"}, 4},
      {{"--headless", "--screen-reader", "--keys", "x{wait 300} {Esc}"}, 4},
  };
  ChildSetup setup;
  setup.out_path = "/dev/full";
  for (const auto& c : cases) {
    ProgramRun run = RunChild(c.args, dir, setup);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.err, "zentar: cannot write the standard output: No space left on device\n")
        << c.args[0];
  }
}

// ---- The settings file ----

TEST(SettingsFile, ActionsAndInputsThereAreRefusedWithTheirLine) {
  const fs::path dir = ScratchDir("settings-actions");
  fs::copy_file(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP", dir / "ZBBS.APP");
  const fs::path conf = dir / "config" / "zentar" / "zentar.conf";
  fs::create_directories(conf.parent_path());
  ChildSetup setup;
  setup.config_home = (dir / "config").string();
  const struct {
    const char* line;
    const char* name;
  } cases[] = {{"check", "check"},
               {"open ZBBS.APP", "open"},
               {"keys {Esc}", "keys"},
               {"keys-file k.txt", "keys-file"}};
  for (const auto& c : cases) {
    WriteFile(conf, std::string("heap 500\n") + c.line + "\n");
    for (const std::vector<std::string>& args :
         {Headless({"--keys", kThroughTheIntro}),
          Headless({"--keys", kThroughTheIntro, "ZBBS.APP"})}) {
      ProgramRun run = RunChild(args, dir, setup);
      EXPECT_EQ(run.status, 2) << c.line;
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                "zentar: " + conf.string() + ":2: '" + c.name + "' is for one run, not a " +
                    "setting: give --" + c.name + " on the command line")
          << c.line;
    }
  }
  // Lasting preferences stay; the command line's value replaces the file's.
  WriteFile(conf, "heap 64\n");
  ProgramRun small = RunChild(Headless({"--keys", kThroughTheIntro, "--dump", "dump"}), dir, setup);
  EXPECT_EQ(small.text_rows().at(8), "InitBuf failed:") << small.err;
  ProgramRun given = RunChild(Headless({"--keys", kThroughTheIntro, "--heap", "500"}), dir, setup);
  EXPECT_EQ(given.status, 0) << given.err;
}

// ---- Names in messages ----

TEST(Names, ControlCharactersInFileNamesAreShownEscaped) {
  const fs::path dir = ScratchDir("escaped-names");
  const std::string name = "\x1b[31mred\n.APP";
  ProgramRun check = RunChild({"--check", name}, dir);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "\\033[31mred\\n.APP: No such file or directory\n");
  ProgramRun open = RunChild(Headless({"--open", name}), dir);
  EXPECT_EQ(open.status, 1);
  EXPECT_EQ(open.err, "zentar: \\033[31mred\\n.APP: No such file or directory\n");
  // A refused command line quotes what it was given.
  ProgramRun option = RunChild({"--\x1b[2J"}, dir);
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err.substr(0, option.err.find('\n')), "zentar: unknown option '--\\033[2J'");
}

TEST(Names, ALinkNamedLikeTheSavedFileIsToldApartFromTheFileItNames) {
  const fs::path dir = ScratchDir("link-saved");
  fs::create_directories(dir / "kept");
  fs::copy_file(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP",
                dir / "kept" / "ZBBS.APP");
  fs::create_symlink("kept/ZBBS.APP", dir / "ZBBS.APP");
  // Straight to the end of the form and saved: the acronym stays ZBBS.
  std::string keys = "x{wait 300} ";
  for (int i = 0; i < 25; ++i) keys += "{Down}";
  keys += "y";
  ProgramRun run = RunChild(Headless({"--keys", keys, "ZBBS.APP"}), dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zentar: the application is saved as ZBBS.APP; " +
                         fs::canonical(dir / "kept" / "ZBBS.APP").string() +
                         ", which was opened, is left as it was\n");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "ZBBS.APP")));
}

}  // namespace
