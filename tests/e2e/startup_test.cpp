// The start-up report, the processor gate, the farewell and the fatal paths,
// as the real program shows them when run headless.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"

namespace fs = std::filesystem;

namespace {

// Text-mode attribute bytes: the high four bits are the background, the low four the text colour.
// 0x4E is background 4 (red) with text 14 (yellow).
constexpr int kWhiteOnBlue = 0x1F, kGreyOnBlack = 0x07, kLightRedOnBlack = 0x0C,
              kYellowOnRed = 0x4E, kLightGreenOnBlack = 0x0A;

// Goes into ExpectRows as part of a pattern, so it must hold no character with a special meaning
// in a regular expression.
const std::string kTitle = "ZENTAR-NET Application: Courtesies of Pelkin";

// Each expected string is a regular expression that must match its whole row, so literal dots are
// escaped.
void ExpectRows(const ProgramRun& run, const std::vector<std::string>& expected) {
  std::vector<std::string> rows = run.text_rows();
  // A failed ASSERT returns from this helper only; the calling test runs on. It guards the
  // indexing of rows below, which also needs expected to hold at most 25 entries.
  ASSERT_EQ(rows.size(), 25u) << run.text();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(std::regex_match(rows[i], std::regex(expected[i])))
        << "row " << i + 1 << ": [" << rows[i] << "] vs /" << expected[i] << "/";
  }
  // Rows past the expected ones must be blank, so stray output further down fails too.
  for (size_t i = expected.size(); i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << "row " << i + 1;
}

// Rows and columns count from 1 and both ends are included. The row comes first here, but attr_at
// takes the column first.
void ExpectRowColour(const ProgramRun& run, int row, int from, int to, int attr) {
  for (int c = from; c <= to; ++c)
    EXPECT_EQ(run.attr_at(c, row), attr) << "column " << c << " row " << row;
}

// A data directory holding every data file but the one named.
fs::path DataWithout(const fs::path& dir, const std::string& missing) {
  fs::path data = dir / "data";
  fs::create_directories(data);
  for (const char* name : {"FONTLOW.DAT", "PALETTE.DAT", "ZENTAR.3D"}) {
    // copy_file throws if the target exists, so dir must not hold these copies already.
    if (name != missing) fs::copy_file(fs::path(ZENTAR_DATA_DIR) / name, data / name);
  }
  return data;
}

}  // namespace

TEST(StartUp, ReportUpToHitAnyKeyOnA486) {
  ProgramRun run = RunZentar({"--machine", "486"}, ScratchDir("startup-486"));
  // No --keys are given, so the run ends at the key prompt with 3, the status the script-ran-out
  // case of the kept form also expects.
  EXPECT_EQ(run.status, 3) << run.err;
  // The title is centred: a 44-character title starts in column 40 - 22.
  ExpectRows(run, {std::string(17, ' ') + kTitle, "", "80486DX/80486SX processor detected\\.",
                   "80487DX/80487SX math coprocessor detected\\.", "", "Heap size: 0x[0-9A-F]+",
                   "Screen buffer created at: [0-9A-F]{4}:0004", "", "Hit any key\\.\\.\\."});
  // 44 characters from column 18 end in column 61, hence the 43.
  ExpectRowColour(run, 1, 18, 18 + 43, kWhiteOnBlue);
  // Only the background is compared: these cells lie outside the title, so their text colour is
  // left open.
  for (int c : {1, 17, 80}) EXPECT_EQ(run.attr_at(c, 1) >> 4, 1) << "blue bar at column " << c;
  ExpectRowColour(run, 3, 1, 35, kGreyOnBlack);
  ExpectRowColour(run, 9, 1, 14, kGreyOnBlack);
  EXPECT_EQ(run.cursor(), "1 10\n");
}

TEST(StartUp, A386WithoutCoprocessorIsWarnedInLightRed) {
  ProgramRun run = RunZentar({"--machine", "386sx"}, ScratchDir("startup-386sx"));
  // The same status as on the 486: the missing coprocessor is a warning, and the run still reaches
  // the key prompt.
  EXPECT_EQ(run.status, 3) << run.err;
  ExpectRows(
      run, {std::string(17, ' ') + kTitle, "", "80386DX/80386SX processor detected\\.",
            "No math coprocessor detected\\.", "", "An adequate math coprocessor is not present\\.",
            "3D functions will not be available\\.", "", "Heap size: 0x[0-9A-F]+",
            "Screen buffer created at: [0-9A-F]{4}:0004", "", "Hit any key\\.\\.\\."});
  ExpectRowColour(run, 4, 1, 29, kGreyOnBlack);
  ExpectRowColour(run, 6, 1, 44, kLightRedOnBlack);
  ExpectRowColour(run, 7, 1, 35, kLightRedOnBlack);
}

TEST(StartUp, ProcessorsBelowThe386AreRefused) {
  struct Case {
    const char* machine;
    const char* processor;
    const char* coprocessor;
  } cases[] = {{"286", "80286 processor detected\\.", "80287 math coprocessor detected\\."},
               {"8086", "8086/8088 processor detected\\.", "No math coprocessor detected\\."}};
  for (const Case& c : cases) {
    ProgramRun run =
        RunZentar({"--machine", c.machine}, ScratchDir(std::string("refuse-") + c.machine));
    // The 286 has a coprocessor and the 8086 has none, yet both end with 1: the processor alone
    // decides.
    EXPECT_EQ(run.status, 1) << c.machine;
    ExpectRows(run, {std::string(17, ' ') + kTitle, "", c.processor, c.coprocessor, "",
                     "A 386 processor is required to run this program\\.", "So long\\.\\.\\."});
    ExpectRowColour(run, 6, 1, 48, kLightRedOnBlack);
  }
}

TEST(StartUp, EscInTheIntroGivesTheFarewellWithTheHandleInLightGreen) {
  // The x answers the key prompt; the wait lets the intro start before Esc arrives.
  ProgramRun run =
      RunZentar({"--machine", "486", "--keys", "x{wait 300}{Esc}"}, ScratchDir("farewell"));
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectRows(run, {"Well, what'd ya think\\? Send any comments, suggestions, or requests to",
                   "Pelkin \\(which happens to be me\\) at Quorvale, 555-555-0142\\."});
  // Columns 1 to 6 are the handle's six letters; the grey starts right after them.
  ExpectRowColour(run, 2, 1, 6, kLightGreenOnBlack);
  ExpectRowColour(run, 2, 7, 20, kGreyOnBlack);
  EXPECT_EQ(run.cursor(), "1 4\n");
  // The last text screen is left on standard output too.
  EXPECT_EQ(run.out,
            "Well, what'd ya think? Send any comments, suggestions, or requests to\n"
            "Pelkin (which happens to be me) at Quorvale, 555-555-0142.\n");
  std::vector<std::string> trace = run.trace();
  auto has = [&](const std::string& event) {
    // Trace lines begin with a time, so the added space ties the match to the start of the event.
    // Order is not checked.
    for (const std::string& line : trace)
      if (line.find(" " + event) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("mode 19"));
  EXPECT_TRUE(has("mode 3"));
  EXPECT_TRUE(has("exit 0"));
  for (const auto& entry : fs::directory_iterator(run.dir))
    EXPECT_NE(entry.path().extension(), ".APP") << "nothing is saved";
}

TEST(StartUp, FatalErrorsShowTheirRedBarAndEndWithStatus1) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // besides --data-dir
    std::string missing;            // data file left out
    const char* message;
  } cases[] = {
      {"palette", {}, "PALETTE.DAT", "Can't open palette: PALETTE.DAT!"},
      {"font", {}, "FONTLOW.DAT", "Can't open font: FONTLOW.DAT!"},
      {"object", {}, "ZENTAR.3D", "Could not open file: ZENTAR.3D"},
      {"heap", {"--heap", "32"}, "", "Not enough memory for the screen buffer!"},
  };
  for (const Case& c : cases) {
    fs::path dir = ScratchDir(std::string("fatal-") + c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--machine", "486", "--keys", "x", "--data-dir",
                             DataWithout(dir, c.missing).string()});
    ProgramRun run = RunZentar(args, dir);
    EXPECT_EQ(run.status, 1) << c.name << run.err;
    std::vector<std::string> rows = run.text_rows();
    ASSERT_EQ(rows.size(), 25u) << c.name;
    // Compared as plain text, not as a pattern, so the messages need no escaping. The leading
    // blank puts them in column 2.
    EXPECT_EQ(rows[0], std::string(" ") + c.message) << c.name;
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << c.name << " row " << i + 1;
    EXPECT_EQ(run.attr_at(1, 1), 0x47) << c.name;
    // The message ends in column 1 + its length: the font's 29 characters fill columns 2 to 30.
    // The cells checked on either side have the same red background with grey text.
    ExpectRowColour(run, 1, 2, 1 + static_cast<int>(std::string(c.message).size()), kYellowOnRed);
    EXPECT_EQ(run.attr_at(80, 1), 0x47) << c.name;
    EXPECT_EQ(run.cursor(), "1 3\n") << c.name;
  }
}
