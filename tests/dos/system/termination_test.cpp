// The one handler of the terminating and crash signals: each runs the
// registered clean-ups once, newest first, then the process ends by that very
// signal; SIGINT can be deferred for a front end that winds the run down.
// Every case runs in a child process of its own (a death test), since the
// handler belongs to the whole process.
#include "dos/system/termination.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "dos/platform/platform.h"

namespace {

void Say(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}
void FirstCleanup() { Say("first cleaned up\n"); }
void SecondCleanup() { Say("second cleaned up\n"); }
void RestoreCleanup() { Say("host restored\n"); }

// After the clean-ups a crash goes on to the handler that was there before:
// the sanitizer's report (which exits with 1) or the default action.
#if defined(__SANITIZE_ADDRESS__)
bool CrashEnding(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 1; }
constexpr const char* kCleanedUpThenCrashed = "first cleaned up(.|\n)*AddressSanitizer: SEGV";
#else
bool CrashEnding(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV; }
constexpr const char* kCleanedUpThenCrashed = "first cleaned up";
#endif

// A write to a page that may not be touched: a fault raised by the processor.
void Fault() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

}  // namespace

TEST(TerminationDeathTest, EachTerminatingSignalRunsTheCleanupsNewestFirstThenEndsByIt) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    EXPECT_EXIT(
        {
          dos::install_termination_handler();
          dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kRestoreHost);
          dos::add_termination_cleanup(&SecondCleanup, dos::CleanupKind::kUnfinishedWork);
          std::raise(sig);
          Say("went on\n");
          std::exit(0);
        },
        testing::KilledBySignal(sig), "second cleaned up\nfirst cleaned up\n$")
        << strsignal(sig);
  }
}

// A step that must not be cut in two holds the terminating signals: one
// that comes meanwhile ends the process when the last hold goes, not before.
TEST(TerminationDeathTest, AHeldSignalComesWhenTheLastHoldGoes) {
  EXPECT_EXIT(
      {
        dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kRestoreHost);
        {
          dos::platform::TerminationHeld outer;
          {
            dos::platform::TerminationHeld inner;
            std::raise(SIGTERM);
            Say("held\n");
          }
          Say("still held\n");
        }
        Say("went on\n");
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM), "held\nstill held\nfirst cleaned up\n$");
}

TEST(TerminationDeathTest, ARemovedCleanupDoesNotRun) {
  EXPECT_EXIT(
      {
        dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kUnfinishedWork);
        dos::add_termination_cleanup(&SecondCleanup, dos::CleanupKind::kUnfinishedWork);
        dos::remove_termination_cleanup(&SecondCleanup);
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "^first cleaned up\n$");
}

TEST(TerminationDeathTest, ACrashRunsTheCleanupsAndStillCrashes) {
  EXPECT_EXIT(
      {
        dos::install_termination_handler();
        dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kUnfinishedWork);
        Fault();
        std::exit(0);
      },
      CrashEnding, kCleanedUpThenCrashed);
  EXPECT_EXIT(
      {
        dos::install_termination_handler();
        dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kUnfinishedWork);
        std::abort();
      },
      testing::KilledBySignal(SIGABRT), "first cleaned up");
}

TEST(TerminationDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        dos::install_termination_handler();
        dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kUnfinishedWork);
        std::raise(SIGHUP);
        Say("went on\n");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^went on\n$");
}

TEST(TerminationDeathTest, ADeferredInterruptWaitsForTheFrontEnd) {
  EXPECT_EXIT(
      {
        dos::defer_interrupts(true);
        dos::add_termination_cleanup(&RestoreCleanup, dos::CleanupKind::kRestoreHost);
        std::raise(SIGINT);
        if (!dos::take_deferred_interrupt()) std::exit(10);
        if (dos::take_deferred_interrupt()) std::exit(11);  // taken once
        std::raise(SIGINT);
        if (!dos::take_deferred_interrupt()) std::exit(12);
        std::exit(130);
      },
      testing::ExitedWithCode(130), "^$");
}

TEST(TerminationDeathTest, ASecondInterruptOrUnfinishedWorkEndsAtOnce) {
  // The program did not look for the first one: the second ends it.
  EXPECT_EXIT(
      {
        dos::defer_interrupts(true);
        dos::add_termination_cleanup(&RestoreCleanup, dos::CleanupKind::kRestoreHost);
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "^host restored\n$");
  // A save in progress cannot wait for the front end.
  EXPECT_EXIT(
      {
        dos::defer_interrupts(true);
        dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kUnfinishedWork);
        std::raise(SIGINT);
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "^first cleaned up\n$");
  // Deferral off again: SIGINT ends the process as any other signal.
  EXPECT_EXIT(
      {
        dos::defer_interrupts(true);
        dos::defer_interrupts(false);
        std::raise(SIGINT);
        std::exit(0);
      },
      testing::KilledBySignal(SIGINT), "");
}

TEST(TerminationDeathTest, EightCleanupsAtMost) {
  EXPECT_EXIT(
      {
        for (int i = 0; i < 8; ++i)
          if (!dos::add_termination_cleanup(&FirstCleanup, dos::CleanupKind::kRestoreHost))
            std::exit(1);
        if (dos::add_termination_cleanup(&SecondCleanup, dos::CleanupKind::kRestoreHost))
          std::exit(2);
        dos::remove_termination_cleanup(&FirstCleanup);
        if (!dos::add_termination_cleanup(&SecondCleanup, dos::CleanupKind::kRestoreHost))
          std::exit(3);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
