// The one handler of the terminating and crash signals, and its clean-ups,
// on POSIX systems; and the hold of the terminating signals for the steps
// that must not be cut in two (dos/platform/platform.h).
#include "dos/system/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>

#include "dos/platform/platform.h"
#include "dos/platform/termination_cleanups.h"

namespace dos {
namespace {

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The largest signal number kept a previous action for.
constexpr int kSignalSlots = 65;

std::atomic<bool> g_installed{false};
std::atomic<bool> g_defer{false};
volatile std::sig_atomic_t g_interrupt_pending = 0;
// What each crash signal did before ours, to hand the crash on to.
struct sigaction g_previous[kSignalSlots];

#ifndef __EMSCRIPTEN__
// A stack of its own for the handler, so that a crash by stack overflow still
// runs the clean-ups (unless a stack was already set up, as sanitizers do).
alignas(16) char g_alternate_stack[64 * 1024];

void EnsureAlternateStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t stack{};
  stack.ss_sp = g_alternate_stack;
  stack.ss_size = sizeof g_alternate_stack;
  sigaltstack(&stack, nullptr);
}
#else
void EnsureAlternateStack() {}
#endif

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Ends the process by sig under the action given.
[[noreturn]] void EndBy(int sig, const struct sigaction& action) {
  sigaction(sig, &action, nullptr);
  Unblock(sig);
  raise(sig);
  // Only a handler that returned gets here.
  _exit(128 + sig);
}

bool IsCrash(int sig) {
  for (int crash : kCrashSignals)
    if (crash == sig) return true;
  return false;
}

void OnSignal(int sig, siginfo_t* info, void*) {
  if (sig == SIGINT && g_defer.load() && g_interrupt_pending == 0 &&
      !termination_cleanups::unfinished_work()) {
    g_interrupt_pending = 1;
    return;
  }
  termination_cleanups::run_once();
  if (IsCrash(sig)) {
    // A fault raised by the processor happens again when the handler returns,
    // now under the previous handler, which then sees its true details.
    if (info != nullptr && info->si_code > 0 && sig != SIGABRT) {
      sigaction(sig, &g_previous[sig], nullptr);
      return;
    }
    EndBy(sig, g_previous[sig]);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  EndBy(sig, fallback);
}

void Install(int sig) {
  struct sigaction previous {};
  if (sigaction(sig, nullptr, &previous) != 0) return;
  if (previous.sa_handler == SIG_IGN && (previous.sa_flags & SA_SIGINFO) == 0) return;
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // One clean-up pass at a time: the other signals wait for it.
  for (int other : kTerminatingSignals) sigaddset(&action.sa_mask, other);
  if (sig < kSignalSlots) g_previous[sig] = previous;
  sigaction(sig, &action, nullptr);
}

// Writes that fail are failures of that write, not the end of the process.
void IgnoreOutputSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void install_termination_handler() {
  if (g_installed.exchange(true)) return;
  IgnoreOutputSignals();
  EnsureAlternateStack();
  for (int sig : kCrashSignals) Install(sig);
  for (int sig : kTerminatingSignals) Install(sig);
}

bool add_termination_cleanup(TerminationCleanup cleanup, CleanupKind kind) {
  install_termination_handler();
  return termination_cleanups::add(cleanup, kind);
}

void remove_termination_cleanup(TerminationCleanup cleanup) {
  termination_cleanups::remove(cleanup);
}

void defer_interrupts(bool on) {
  if (on) install_termination_handler();
  g_interrupt_pending = 0;
  g_defer.store(on);
}

bool take_deferred_interrupt() {
  if (g_interrupt_pending == 0) return false;
  g_interrupt_pending = 0;
  return true;
}

// Only the signals that this hold blocked are released: one blocked before
// (by an outer hold) stays blocked until that one goes.
platform::TerminationHeld::TerminationHeld() {
  sigset_t set, before;
  sigemptyset(&set);
  for (int sig : kTerminatingSignals) sigaddset(&set, sig);
  if (sigprocmask(SIG_BLOCK, &set, &before) != 0) return;
  for (size_t i = 0; i < std::size(kTerminatingSignals); ++i)
    if (sigismember(&before, kTerminatingSignals[i]) == 0) released_ |= 1u << i;
}

platform::TerminationHeld::~TerminationHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (size_t i = 0; i < std::size(kTerminatingSignals); ++i)
    if ((released_ & (1u << i)) != 0) sigaddset(&set, kTerminatingSignals[i]);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace dos
