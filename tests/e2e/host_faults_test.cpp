// Faults of the first release as the real program shows them: a boxed
// message before the graphics screen, a data file found nowhere or not a
// regular file.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/run_zentar.h"

namespace fs = std::filesystem;

namespace {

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
    ProgramRun run = RunZentar({"--machine", "486", "--keys", "x", "--data-dir", data.string()}, dir);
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
  ProgramRun fifo = RunZentar({"--machine", "486", "--keys", "x", "--data-dir", data.string()}, dir);
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.text_rows().at(0), " Could not open file: ZENTAR.3D");
  EXPECT_NE(fifo.err.find("./ZENTAR.3D (not a regular file)"), std::string::npos) << fifo.err;

  fs::remove(dir / "ZENTAR.3D");
  fs::create_symlink("/dev/zero", dir / "ZENTAR.3D");
  ProgramRun zero = RunZentar({"--machine", "486", "--keys", "x", "--data-dir", data.string()}, dir);
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.text_rows().at(0), " Could not open file: ZENTAR.3D");
}

}  // namespace
