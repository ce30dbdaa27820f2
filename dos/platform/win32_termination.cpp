// The run's ending from outside on Windows: Ctrl+C, Ctrl+Break, the console
// window's close, the user's log-off and the system's shut-down come as
// console control events (on a thread of their own), crashes as unhandled
// exceptions. Each runs the registered clean-ups once, as a signal does on
// POSIX, and ends the process with 128 + the matching POSIX signal's number
// (130 for Ctrl+C, as a shell shows it on Linux).
//
// The clean-ups run on the event's thread while the program's thread goes
// on; the steps that must not be cut in two hold g_hold
// (dos::platform::TerminationHeld), and the event waits for them.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "dos/platform/platform.h"
#include "dos/system/termination.h"
#include "dos/platform/termination_cleanups.h"

namespace dos {
namespace {

constexpr int kStatusInterrupt = 128 + 2;   // SIGINT
constexpr int kStatusHangUp = 128 + 1;      // SIGHUP: the console was closed
constexpr int kStatusTerminate = 128 + 15;  // SIGTERM: log-off, shut-down

std::atomic<bool> g_installed{false};
std::atomic<bool> g_defer{false};
std::atomic<bool> g_interrupt_pending{false};
// Held by the steps that must not be cut in two, and by the ending itself.
CRITICAL_SECTION g_hold;
INIT_ONCE g_hold_ready = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK InitHold(PINIT_ONCE, PVOID, PVOID*) {
  InitializeCriticalSection(&g_hold);
  return TRUE;
}

CRITICAL_SECTION* Hold() {
  InitOnceExecuteOnce(&g_hold_ready, &InitHold, nullptr, nullptr);
  return &g_hold;
}

// Ends the whole process at once, as a signal's default action does: the
// program's thread is in the middle of its work and must not run on.
[[noreturn]] void EndWith(int status) {
  EnterCriticalSection(Hold());
  termination_cleanups::run_once();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  ExitProcess(static_cast<UINT>(status));
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (g_defer.load() && !g_interrupt_pending.load() &&
          !termination_cleanups::unfinished_work()) {
        g_interrupt_pending.store(true);
        return TRUE;
      }
      EndWith(kStatusInterrupt);
    case CTRL_CLOSE_EVENT: EndWith(kStatusHangUp);
    default:  // CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT
      EndWith(kStatusTerminate);
  }
}

// A crash: the clean-ups, then the system's own report and ending.
LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  termination_cleanups::run_once();
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int) {
  termination_cleanups::run_once();
  TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace

void install_termination_handler() {
  if (g_installed.exchange(true)) return;
  Hold();
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
  SetUnhandledExceptionFilter(&OnCrash);
  std::signal(SIGABRT, &OnAbort);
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
  g_interrupt_pending.store(false);
  g_defer.store(on);
}

bool take_deferred_interrupt() { return g_interrupt_pending.exchange(false); }

// A critical section may be entered again by the thread that holds it: a
// hold inside another is fine.
platform::TerminationHeld::TerminationHeld() { EnterCriticalSection(Hold()); }

platform::TerminationHeld::~TerminationHeld() { LeaveCriticalSection(Hold()); }

}  // namespace dos
