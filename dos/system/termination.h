// Ending on a signal. One handler serves the signals that end a process from
// outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and the crash signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT). It runs the registered clean-ups once,
// then lets the process end by that same signal with its default action, so
// the parent sees the signal's own status (a shell shows 128 + the signal:
// 130 for SIGINT). A crash goes on to the handler that was there before ours
// (the default, or a sanitizer's report).
//
// A clean-up runs inside the signal handler: it may call async-signal-safe
// functions only (unlink, tcsetattr, write ...) and read only memory that was
// set before it was registered.
//
// A signal that was ignored when the handler was installed (a job started
// with nohup, or in the background of a script) stays ignored.
//
// SIGPIPE and SIGXFSZ are ignored from then on: a reader of a pipe that went
// away, or an output over the file-size limit, fails that write (EPIPE,
// EFBIG), which is reported like a full disk, instead of ending the run and
// losing the form.
#pragma once

namespace dos {

using TerminationCleanup = void (*)();

// What a clean-up is for.
enum class CleanupKind {
  // Puts the host back as it was (the terminal's modes): run on any ending
  // by a signal.
  kRestoreHost,
  // Undoes work half done (the temporary file of a save). While one is
  // registered, every signal ends the process at once, deferred or not.
  kUnfinishedWork,
  // Removes an output that is not finished (a recording's temporary file):
  // run on any ending by a signal, without hurrying a deferred one.
  kPartialOutput,
};

// Installs the handler (and ignores SIGPIPE and SIGXFSZ); later calls do
// nothing. The run's set-up calls it.
void install_termination_handler();

// Registers a clean-up (installing the handler if needed). False when all 8
// places are taken. Clean-ups run in the reverse order of registration.
bool add_termination_cleanup(TerminationCleanup cleanup, CleanupKind kind);
// Removes a registered clean-up; nothing when it is not registered.
void remove_termination_cleanup(TerminationCleanup cleanup);

// For a front end that winds an interrupted run down itself (the window ends
// it at its next look at the host events, with status 130, its dumps and its
// trace): while deferral is on, SIGINT only records the interrupt. A second
// SIGINT before the front end took the first, or a SIGINT while unfinished
// work is registered, ends the process at once as above. Turning deferral on
// installs the handler if needed; turning it off forgets a recorded interrupt.
void defer_interrupts(bool on);
// True once for each recorded interrupt.
bool take_deferred_interrupt();

}  // namespace dos
