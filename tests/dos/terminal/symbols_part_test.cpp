// The terminal's symbols part (libchafa with GLib) is a module of its own,
// opened at the first picture drawn in symbols; an install without it still
// shows the pictures, in half blocks, and says why once the run is over.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/dos/terminal/drive.h"

namespace fs = std::filesystem;

namespace {

constexpr char kHalfBlocksLine[] = "the pictures were drawn in half blocks";

TEST(SymbolsPart, DrawsTheIntroAndWithoutItHalfBlocksAreDrawnAndSaid) {
  const fs::path modules = fs::path(ZENTAR_BINARY).parent_path() / "lib/zentar/modules";
  if (!fs::exists(modules / "terminal.so")) GTEST_SKIP() << "the terminal is built in";
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "without the part" : "with the part");
    const fs::path root = TerminalScratch(missing ? "symbols-part-missing" : "symbols-part");
    fs::create_directories(root / "bin");
    fs::create_directories(root / "lib/zentar/modules/terminal");
    fs::copy_file(ZENTAR_BINARY, root / "bin/zentar");
    fs::copy_file(modules / "terminal.so", root / "lib/zentar/modules/terminal.so");
    if (!missing)
      fs::copy_file(modules / "terminal/symbols.so",
                    root / "lib/zentar/modules/terminal/symbols.so");
    PtyStart how;
    // Any key at the start-up report, then Esc in the intro.
    how.shell_script = "exec '" + (root / "bin/zentar").string() +
                       "' --data-dir \"$ZENTAR_DATA_DIR\" --terminal --terminal-graphics symbols "
                       "--no-keep --keys 'x{wait 1000}{Esc}'";
    PtyRun run({}, root, 100, 40, how);
    ASSERT_TRUE(run.ok());
    const int status = run.Wait(30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(HasBlockSymbols(run.output()));
    EXPECT_EQ(run.output().find(kHalfBlocksLine) != std::string::npos, missing) << run.output();
  }
}

}  // namespace
