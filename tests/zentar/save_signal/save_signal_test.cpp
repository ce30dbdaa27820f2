// A signal in the middle of a save: the temporary file goes, the old
// application stays as it was, and the process ends by that signal. This
// program stands in for fsync and write, so that a signal can arrive exactly
// at the save's write or its flush.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zentar/zentar.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// The signal to raise at the save's next write or fsync; 0 none.
volatile std::sig_atomic_t g_signal_at_write = 0;
volatile std::sig_atomic_t g_signal_at_fsync = 0;

// A file descriptor of the save's temporary file.
bool IsSaveTemp(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return std::strstr(target, "/.zentar-save-") != nullptr;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (g_signal_at_write != 0 && IsSaveTemp(fd)) std::raise(g_signal_at_write);
  return syscall(SYS_write, fd, data, size);
}

extern "C" int fsync(int fd) {
  if (g_signal_at_fsync != 0 && IsSaveTemp(fd)) std::raise(g_signal_at_fsync);
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

class SaveSignalDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir("save-signal");
    in_dir_.emplace(dir_);
    std::memset(Flds, 0, sizeof Flds);
    std::strcpy(Flds[kAcronymField], "abc");
    std::strcpy(Flds[0], "The new board");
  }
  void TearDown() override {
    in_dir_.reset();
    fs::remove_all(dir_);
  }
  std::vector<std::string> Entries() const { return ::Entries(dir_); }
  fs::path dir_;
  std::optional<InFolder> in_dir_;
};

TEST_F(SaveSignalDeathTest, AtTheWriteOrTheFlushTheTemporaryFileGoesAndTheOldFileStays) {
  struct Step {
    const char* name;
    volatile std::sig_atomic_t* trigger;
  } steps[] = {{"write", &g_signal_at_write}, {"fsync", &g_signal_at_fsync}};
  for (const Step& step : steps) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
      std::ofstream(dir_ / "ABC.APP") << "old application";
      EXPECT_EXIT(
          {
            *step.trigger = sig;
            SaveForm();
            std::exit(0);
          },
          testing::KilledBySignal(sig), "")
          << strsignal(sig) << " at the " << step.name;
      EXPECT_EQ(Entries(), std::vector<std::string>{"ABC.APP"})
          << strsignal(sig) << " at the " << step.name;
      EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), "old application");
    }
  }
}

TEST_F(SaveSignalDeathTest, ASaveThatEndedLeavesNothingForALaterSignal) {
  // After the save, a signal ends the process without touching its file.
  std::ofstream(dir_ / "keep.txt") << "x";
  EXPECT_EXIT(
      {
        SaveForm();
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
  std::vector<std::string> entries = Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"ABC.APP", "keep.txt"}));
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
}

// SIGKILL in the flush leaves the temporary file (nothing can remove it);
// the next save in the folder removes it, and leaves alone a temporary file
// that a save in progress holds locked and files of other names.
TEST_F(SaveSignalDeathTest, ALaterSaveRemovesTheTemporaryFileOfAKilledOne) {
  std::ofstream(dir_ / "ABC.APP") << "old application";
  EXPECT_EXIT(
      {
        g_signal_at_fsync = SIGKILL;
        SaveForm();
        std::exit(0);
      },
      testing::KilledBySignal(SIGKILL), "");
  std::vector<std::string> entries = Entries();
  std::sort(entries.begin(), entries.end());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].rfind(".zentar-save-", 0), 0u) << "the killed save's file stays";
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), "old application");
  // Another save under way, holding its file locked; other names.
  const fs::path in_progress = dir_ / ".zentar-save-LIVE01";
  std::ofstream(in_progress) << "a save under way";
  const int held = open(in_progress.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  for (const char* other : {".zentar-save-", ".zentar-save-toolong1", "zentar-save-abcdef"})
    std::ofstream(dir_ / other) << "not a save's";
  // The later save, in another process (a lock is its holder's, not its process's).
  EXPECT_EXIT(
      {
        SaveForm();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  close(held);
  entries = Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{".zentar-save-", ".zentar-save-LIVE01",
                                      ".zentar-save-toolong1", "ABC.APP", "zentar-save-abcdef"}));
  EXPECT_EQ(ReadFile(dir_ / "ABC.APP"), ApplicationText());
}

}  // namespace
