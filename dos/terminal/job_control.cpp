// Stopping and continuing a run that has the terminal, and the signals that
// would otherwise end it with the terminal still taken. Everything the
// handlers do is async-signal-safe (restore_terminal, sigaction, raise).
#include <signal.h>

#include <cerrno>
#include <csignal>

#include "dos/terminal/tty.h"

namespace dos::terminal {
namespace {

// The signals whose default action ends the process that the termination
// handler (dos/system/termination.h) does not serve.
constexpr int kOtherEndingSignals[] = {SIGPIPE, SIGALRM, SIGUSR1,   SIGUSR2,
                                       SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
constexpr int kSignalSlots = 65;

volatile std::sig_atomic_t g_continued = 0;
// What each signal did before ours, and whether ours is installed for it.
struct sigaction g_previous[kSignalSlots];
bool g_ours[kSignalSlots] = {};

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void Default(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void Continued() {
  g_continued = 1;
  wake_waiter();
}

void Handle(int sig, void (*handler)(int));

// Gives the terminal back and stops as the signal would have; once the run
// goes on (or was never stopped: an orphaned job is not), it says so.
void OnStop(int sig) {
  const int saved = errno;
  restore_terminal();
  Default(sig);
  Unblock(sig);
  raise(sig);
  Handle(sig, OnStop);
  Continued();
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  Continued();
  errno = saved;
}

void OnEnding(int sig) {
  restore_terminal();
  Default(sig);
  Unblock(sig);
  raise(sig);
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Installs handler for sig unless the signal is ignored.
void Install(int sig, void (*handler)(int)) {
  if (sig >= kSignalSlots || g_ours[sig]) return;
  if (sigaction(sig, nullptr, &g_previous[sig]) != 0) return;
  if ((g_previous[sig].sa_flags & SA_SIGINFO) == 0 && g_previous[sig].sa_handler == SIG_IGN) return;
  Handle(sig, handler);
  g_ours[sig] = true;
}

void Remove(int sig) {
  if (sig >= kSignalSlots || !g_ours[sig]) return;
  sigaction(sig, &g_previous[sig], nullptr);
  g_ours[sig] = false;
}

}  // namespace

void install_job_control() {
  g_continued = 0;
  Install(SIGTSTP, OnStop);
  Install(SIGCONT, OnContinue);
  for (int sig : kOtherEndingSignals) Install(sig, OnEnding);
}

void remove_job_control() {
  Remove(SIGTSTP);
  Remove(SIGCONT);
  for (int sig : kOtherEndingSignals) Remove(sig);
}

bool take_continued() {
  if (!g_continued) return false;
  g_continued = 0;
  return true;
}

}  // namespace dos::terminal
