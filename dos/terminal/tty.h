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
// What the graphics in use leave to undo when the terminal is given back
// (kitty images deleted, sixel colour registers reset); static text, or null.
void set_graphics_undo(const char* sequence);

// Leaves the alternate screen, shows the cursor, turns mouse reporting and
// the other modes off, sets the saved settings back and writes what was kept
// of standard error. Does nothing when the terminal is not taken; safe in a
// signal handler.
void restore_terminal();

// SIGINT, SIGTERM and SIGHUP are noted (the run ends at its next wait, so
// nothing is left half-saved); SIGWINCH is noted; a crash signal restores
// the terminal, then takes its course as before.
void install_signal_handlers();
void remove_signal_handlers();

// The first ending signal noted (0: none).
int ending_signal();
// Whether the terminal was resized since the last call.
bool take_resize();
// Readable once a signal was noted, to wake a wait; drain_wake empties it.
int wake_fd();
void drain_wake();

}  // namespace dos::terminal
