// Taking the terminal and giving it back. Everything restore_terminal does
// is async-signal-safe (write, tcsetattr, dup2, lseek, read), so a crash
// handler may call it.
#include "dos/terminal/tty.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "dos/system/termination.h"

namespace dos::terminal {
namespace {

// Alternate screen, autowrap off (the last cell of the screen must not
// scroll it), mouse press, release and drag reported as SGR, pastes
// bracketed (so that a pasted escape is text, not a key), cleared.
constexpr char kTake[] =
    "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h\x1b[0m\x1b[2J\x1b[H";
// First ST, ending an image sequence that may have been cut off; the
// colours; the alternate screen cleared (a terminal resized meanwhile may
// keep some of its lines); bracketed paste and mouse reporting off;
// autowrap on; the cursor shown; the normal screen.
constexpr char kGiveBack[] =
    "\x1b\\\x1b[0m\x1b[H\x1b[2J\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?7h"
    "\x1b[?25h\x1b[?1049l";

// Taken plain (the screen reader's transcript): bracketed paste alone, so
// that a paste is typed as text into one field, not read as keys; a
// sequence that moves or shows nothing. Turned off again when given back.
constexpr char kTakePlain[] = "\x1b[?2004h";
constexpr char kGiveBackPlain[] = "\x1b[?2004l";

volatile std::sig_atomic_t g_taken = 0;
// Taken with no sequences but bracketed paste's (take_terminal_plain):
// nothing else to undo either, and nothing else when taken again after a
// stop.
volatile std::sig_atomic_t g_plain = 0;
bool g_have_saved = false;
const char* volatile g_graphics_undo = nullptr;
volatile size_t g_graphics_undo_length = 0;
struct termios g_saved;
// Standard error as it was, and the buffer that stands in for it (-1: none).
int g_real_stderr = -1, g_kept_stderr = -1;

volatile std::sig_atomic_t g_resized = 0;
int g_wake[2] = {-1, -1};
struct sigaction g_previous_winch;
bool g_installed = false;

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

}  // namespace

void wake_waiter() {
  if (g_wake[1] >= 0) {
    const int saved = errno;
    const char c = 1;
    (void)!::write(g_wake[1], &c, 1);
    errno = saved;
  }
}

namespace {

void OnResize(int) {
  g_resized = 1;
  wake_waiter();
}

// Keeps standard error aside while it is the terminal.
void KeepStderr() {
  if (isatty(STDERR_FILENO) != 1) return;
  const int kept = memfd_create("zentar-stderr", MFD_CLOEXEC);
  if (kept < 0) return;
  g_real_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (g_real_stderr < 0 || dup2(kept, STDERR_FILENO) < 0) {
    if (g_real_stderr >= 0) close(g_real_stderr);
    g_real_stderr = -1;
    close(kept);
    return;
  }
  g_kept_stderr = kept;
}

void GiveBackStderr() {
  if (g_real_stderr < 0) return;
  dup2(g_real_stderr, STDERR_FILENO);
  char buffer[1024];
  ssize_t n;
  if (lseek(g_kept_stderr, 0, SEEK_SET) == 0)
    while ((n = ::read(g_kept_stderr, buffer, sizeof buffer)) > 0)
      WriteAll(STDERR_FILENO, buffer, static_cast<size_t>(n));
  close(g_kept_stderr);
  close(g_real_stderr);
  g_kept_stderr = g_real_stderr = -1;
}

// Raw settings, the modes on, standard error kept aside.
bool Take() {
  struct termios raw = g_saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  g_taken = 1;
  // Plain, the messages on standard error are part of what is read.
  if (g_plain) WriteAll(STDOUT_FILENO, kTakePlain, sizeof kTakePlain - 1);
  if (!g_plain) WriteAll(STDOUT_FILENO, kTake, sizeof kTake - 1);
  if (!g_plain) KeepStderr();
  return true;
}

// Saves the settings to give back and takes the terminal, plain or not.
bool TakeFirst(bool plain) {
  if (g_taken) return true;
  g_plain = plain ? 1 : 0;
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return false;
  // An exit that passes the front end's finish by gives it back all the same.
  if (!g_have_saved) std::atexit(&restore_terminal);
  g_have_saved = true;
  return Take();
}

}  // namespace

bool take_terminal() { return TakeFirst(false); }

bool take_terminal_plain() { return TakeFirst(true); }

bool terminal_taken_plain() { return g_taken && g_plain; }

bool retake_terminal() {
  if (g_taken) return true;
  return g_have_saved && Take();
}

bool terminal_taken() { return g_taken != 0; }

void set_graphics_undo(const char* sequence) {
  g_graphics_undo = nullptr;
  g_graphics_undo_length = sequence != nullptr ? std::strlen(sequence) : 0;
  g_graphics_undo = sequence;
}

void restore_terminal() {
  if (!g_taken) return;
  g_taken = 0;
  const int saved = errno;
  const char* undo = g_graphics_undo;
  if (undo != nullptr && !g_plain) WriteAll(STDOUT_FILENO, undo, g_graphics_undo_length);
  if (!g_plain) WriteAll(STDOUT_FILENO, kGiveBack, sizeof kGiveBack - 1);
  if (g_plain) WriteAll(STDOUT_FILENO, kGiveBackPlain, sizeof kGiveBackPlain - 1);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
  GiveBackStderr();
  errno = saved;
}

void install_signal_handlers() {
  if (g_installed) return;
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  g_resized = 0;
  add_termination_cleanup(&restore_terminal, CleanupKind::kRestoreHost);
  defer_interrupts(true);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &g_previous_winch);
  install_job_control();
  g_installed = true;
}

void remove_signal_handlers() {
  if (!g_installed) return;
  sigaction(SIGWINCH, &g_previous_winch, nullptr);
  remove_job_control();
  defer_interrupts(false);
  remove_termination_cleanup(&restore_terminal);
  g_installed = false;
}

bool take_interrupt() { return take_deferred_interrupt(); }

bool take_resize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

int wake_fd() { return g_wake[0]; }

void drain_wake() {
  char buffer[64];
  if (g_wake[0] >= 0)
    while (::read(g_wake[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace dos::terminal
