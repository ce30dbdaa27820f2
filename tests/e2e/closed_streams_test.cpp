// A run started with standard input, output or error closed: no output file
// takes their descriptors, so the GIF and the trace hold only what they
// should, and a closed standard output ends the run as a failed write of
// it does (status 4, said on standard error where that is open).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_zentar.h"

namespace fs = std::filesystem;

namespace {

// Which standard streams the child starts without.
struct Closed {
  bool input, output, error;
};

struct Ran {
  int status = -1;
  std::string err;  // standard error, when it was open
};

// Runs the program with ARGS in dir, its standard streams on files of dir
// (standard input /dev/null) but those closed.
Ran RunWith(const std::vector<std::string>& args, const fs::path& dir, const Closed& closed) {
  std::vector<std::string> words = ProgramCommand();
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0 || e < 0) _exit(121);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    for (int fd : {in, o, e}) close(fd);
    if (closed.input) close(0);
    if (closed.output) close(1);
    if (closed.error) close(2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Ran ran;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ran.err = ReadFile(err);
  return ran;
}

struct Case {
  const char* name;
  Closed closed;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ClosedStreams : public testing::TestWithParam<Case> {};

const std::string kLostOutput = "zentar: cannot write the standard output: Bad file descriptor\n";

// The same run with every stream open is the measure: the outputs are the
// same to the byte, and only standard output's loss is said.
TEST_P(ClosedStreams, NoOutputTakesTheirPlaceAndALostOutputIsAFailure) {
  const Case& c = GetParam();
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;  // with every stream open
  } runs[] = {
      {"gif and trace", {"--gif", "out.gif", "--trace", "trace.txt"}, 0},
      {"trace, screen reader", {"--screen-reader", "--trace", "trace.txt"}, 0},
      {"trace first, then gif", {"--trace", "trace.txt", "--gif", "out.gif"}, 0},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> args = {"--headless",       "--machine",     "486",
                                     "--data-dir",       ZENTAR_DATA_DIR, "--keys",
                                     "x{wait 2000}{Esc}"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const fs::path open_dir = ScratchDir(std::string("streams-open-") + c.name);
    const fs::path closed_dir = ScratchDir(std::string("streams-closed-") + c.name);
    const Ran all_open = RunWith(args, open_dir, {false, false, false});
    ASSERT_EQ(all_open.status, r.status) << all_open.err;
    const Ran ran = RunWith(args, closed_dir, c.closed);
    for (const char* file : {"out.gif", "trace.txt"}) {
      if (!fs::exists(open_dir / file)) continue;
      EXPECT_EQ(ReadFile(closed_dir / file), ReadFile(open_dir / file)) << file;
    }
    EXPECT_EQ(ran.status, c.closed.output ? 4 : r.status);
    const std::string said = all_open.err + (c.closed.output ? kLostOutput : "");
    EXPECT_EQ(ran.err, c.closed.error ? "" : said);
  }
}

// A key script that runs out says so on standard error; closed, the line
// goes nowhere, not into an output.
TEST(ClosedStreams, AReportWithStandardErrorClosedGoesNowhere) {
  const std::vector<std::string> args = {"--headless",    "--machine", "486",         "--data-dir",
                                         ZENTAR_DATA_DIR, "--keys",    "x{wait 500}", "--trace",
                                         "trace.txt",     "--gif",     "out.gif"};
  const fs::path open_dir = ScratchDir("streams-report-open");
  const fs::path closed_dir = ScratchDir("streams-report-closed");
  const Ran all_open = RunWith(args, open_dir, {false, false, false});
  ASSERT_NE(all_open.err, "") << "the run says something on standard error";
  const Ran ran = RunWith(args, closed_dir, {false, false, true});
  EXPECT_EQ(ran.status, all_open.status);
  for (const char* file : {"out.gif", "trace.txt"})
    EXPECT_EQ(ReadFile(closed_dir / file), ReadFile(open_dir / file)) << file;
}

// The answers on standard output (the verdict of --check, --help,
// --version) lost to a closed standard output end as they do on a full one.
TEST(ClosedStreams, AnAnswerLostToAClosedOutputIsAFailure) {
  const fs::path dir = ScratchDir("streams-answers");
  fs::copy_file(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP", dir / "ZBBS.APP");
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{"--check", "ZBBS.APP"}, 1}, {{"--help"}, 2}, {{"--version"}, 2}};
  for (const auto& c : cases) {
    const Ran ran = RunWith(c.args, dir, {false, true, false});
    EXPECT_EQ(ran.status, c.status) << c.args[0];
    EXPECT_EQ(ran.err, kLostOutput) << c.args[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ClosedStreams,
    testing::Values(Case{"input", {true, false, false}}, Case{"output", {false, true, false}},
                    Case{"error", {false, false, true}}, Case{"all", {true, true, true}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
