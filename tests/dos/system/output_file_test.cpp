// Output files made safely: what may be written, the file written beside its
// name and renamed over it, and the unfinished files a signal removes.
#include "dos/system/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos/system/termination.h"
#include "tests/support/run_in_process.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// One name in the scratch folder and the answer expected for it; the reason is compared for
// writable names too, where it must be empty.
struct Target {
  const char* name;
  bool writable;
  const char* reason;  // when refused
};

TEST(OutputFile, OnlyARegularFileOrANewNameMayBeWritten) {
  const fs::path dir = ScratchDir("output-kinds");
  WriteFile(dir / "old", "old");
  fs::create_symlink(dir / "old", dir / "link-to-file");
  fs::create_symlink("/dev/null", dir / "link-to-device");
  // Its target does not exist, so writing through it would make a new file, which is allowed.
  fs::create_symlink(dir / "none", dir / "dangling");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const Target targets[] = {
      {"new", true, ""},
      {"old", true, ""},
      {"link-to-file", true, ""},
      {"dangling", true, ""},
      {"link-to-device", false, "not a regular file"},
      {"fifo", false, "not a regular file"},
      {"folder", false, "Is a directory"},
      {"folder/", false, "Is a directory"},
      {"old/below", false, "Not a directory"},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    std::string reason;
    EXPECT_EQ(dos::check_output_path((dir / t.name).string(), &reason), t.writable);
    EXPECT_EQ(reason, t.reason);
    // The path check comes before this open because the open changes things: it creates "new" and
    // the target of "dangling", and empties "old". The FIFO has no reader, so a plain blocking
    // open for writing would hang the test here.
    std::FILE* file = dos::open_output_stream((dir / t.name).string());
    EXPECT_EQ(file != nullptr, t.writable);  // and a FIFO is never waited for
    if (file != nullptr) std::fclose(file);
  }
  EXPECT_EQ(ReadFile(dir / "old"), "") << "emptied by the open";
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

TEST(OutputFile, IsWrittenBesideItsNameAndRenamedOverIt) {
  const fs::path dir = ScratchDir("output-replace");
  const fs::path path = dir / "out.gif";
  WriteFile(path, "old");
  // Set by hand so that the mode checked after the commit does not hang on the umask of whoever
  // runs the test.
  chmod(path.c_str(), 0640);
  // The same object is opened again after a commit, an abandon and a refused commit, so each of
  // these must leave it ready for another file.
  dos::ReplacingFile file;
  std::string reason;
  ASSERT_TRUE(file.open(path.string(), &reason)) << reason;
  ASSERT_EQ(write(file.descriptor(), "new", 3), 3);
  EXPECT_EQ(ReadFile(path), "old") << "untouched until the end";
  // The old file and the unfinished one beside it.
  EXPECT_EQ(Entries(dir).size(), 2u);
  ASSERT_TRUE(file.commit(&reason)) << reason;
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640)) << "the mode of the file replaced";
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.gif"});

  // Abandoned (the run failed, or showed nothing): the name stays as it was.
  ASSERT_TRUE(file.open(path.string(), &reason)) << reason;
  ASSERT_EQ(write(file.descriptor(), "newer", 5), 5);
  file.abandon();
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.gif"});

  // A new name gets the user's usual mode.
  const mode_t mask = umask(027);
  ASSERT_TRUE(file.open((dir / "fresh.gif").string(), &reason)) << reason;
  umask(mask);
  ASSERT_TRUE(file.commit(&reason)) << reason;
  EXPECT_EQ(fs::status(dir / "fresh.gif").permissions(), fs::perms(0640));

  // A FIFO put under the name during the run is not replaced at the end.
  ASSERT_TRUE(file.open((dir / "late").string(), &reason)) << reason;
  // The name was free at the open, so only a second look during the commit can find the FIFO.
  ASSERT_EQ(mkfifo((dir / "late").c_str(), 0600), 0);
  EXPECT_FALSE(file.commit(&reason));
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_TRUE(fs::is_fifo(dir / "late"));
  // Taken away so that the last listing shows nothing but what the later refusals leave.
  fs::remove(dir / "late");

  // Refused before anything is made.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(file.open((dir / "fifo").string(), &reason));
  EXPECT_EQ(reason, "not a regular file");
  EXPECT_FALSE(file.open((dir / "no" / "such.gif").string(), &reason));
  // A leftover temporary file from any step above would show up as an extra entry here.
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"fifo", "fresh.gif", "out.gif"}));
}

TEST(OutputFileDeathTest, ASignalRemovesTheUnfinishedFilesOnly) {
  const fs::path dir = ScratchDir("output-signal");
  WriteFile(dir / "out.gif", "old");
  // The block runs in a child process, and the parent judges it by the files left behind. No
  // handler is installed by hand: opening and noting files must be enough. Were the signal
  // survived, exit(0) would fail the KilledBySignal check.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          dos::ReplacingFile file;
          std::string reason;
          if (!file.open((dir / "out.gif").string(), &reason)) std::exit(1);
          WriteFile(dir / "capture.gif", "partial");
          dos::note_unfinished_file((dir / "capture.gif").string());
          WriteFile(dir / "finished.gif", "whole");
          dos::note_unfinished_file((dir / "finished.gif").string());
          dos::forget_unfinished_file((dir / "finished.gif").string());
          std::raise(sig);
          std::exit(0);
        },
        testing::KilledBySignal(sig), "");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"finished.gif", "out.gif"})) << sig;
    EXPECT_EQ(ReadFile(dir / "out.gif"), "old");
    // Each round's child must make this file anew, or a leftover would hide its loss.
    fs::remove(dir / "finished.gif");
  }
}

}  // namespace
