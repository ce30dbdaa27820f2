// The terminal itself: taking it for the run and giving it back as it was,
// whatever way the run ends, and the signals that end a run or resize it.
//
// While the run has the terminal, standard error goes to a buffer: a line
// written then would land in the picture and vanish with the alternate
// screen. Giving the terminal back writes the buffer to the real standard
// error.
#pragma once

namespace dos::terminal {

// Saves the settings of standard input's terminal, sets it raw (Ctrl+C still
// interrupts; Ctrl+Z and Ctrl+\ become keys), switches standard output to the
// alternate screen with autowrap off and SGR mouse reports on, and keeps
// standard error aside. False, with nothing changed, when the settings
// cannot be read.
bool take_terminal();
// The same with no sequence written but bracketed paste on (and off when
// given back): the screen reader's plain transcript (keys one at a time, no
// echo, a paste typed as text, nothing drawn).
bool take_terminal_plain();
// Whether the terminal is taken plain.
bool terminal_taken_plain();
// Takes the terminal again after the run was stopped and continued: raw,
// the alternate screen, mouse reports, bracketed paste; the settings saved
// by take_terminal stay the ones given back at the end. True when it is
// taken (also when it still was).
bool retake_terminal();
// Whether the terminal is taken now (a stopped run has given it back).
bool terminal_taken();
// What the graphics in use leave to undo when the terminal is given back
// (kitty images deleted, sixel colour registers reset); static text, or null.
void set_graphics_undo(const char* sequence);

// Leaves the alternate screen, shows the cursor, turns mouse reporting,
// bracketed paste and the other modes off, sets the saved settings back and writes what was kept
// of standard error. Does nothing when the terminal is not taken; safe in a
// signal handler.
void restore_terminal();

// Giving the terminal back is registered with the machine's termination
// clean-ups (dos/system/termination.h): SIGTERM, SIGHUP, SIGQUIT and the crash
// signals give it back, then take their course. SIGINT is deferred: the run
// ends at its next wait, with status 130 (take_interrupt). SIGWINCH is noted.
void install_signal_handlers();
void remove_signal_handlers();

// Job control, installed with the handlers above: SIGTSTP from outside (kill
// -TSTP, a shell's job control) gives the terminal back, then stops the run
// by the signal's default action; when the run goes on (SIGCONT)
// take_continued says so, and the front end takes the terminal again and
// draws everything anew. Ctrl+Z typed stays a key (take_terminal). The
// signals whose default action ends the process and that nothing else
// handles (SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
// SIGPROF) give the terminal back, then take their course. A signal that was
// ignored when they were installed stays ignored.
void install_job_control();
void remove_job_control();
// Whether the run was continued after a stop since the last call.
bool take_continued();

// Whether Ctrl+C (SIGINT) came since the last call.
bool take_interrupt();
// Whether the terminal was resized since the last call.
bool take_resize();
// Readable once a signal was noted, to wake a wait; drain_wake empties it.
int wake_fd();
void drain_wake();
// Makes wake_fd readable; safe in a signal handler.
void wake_waiter();

}  // namespace dos::terminal
