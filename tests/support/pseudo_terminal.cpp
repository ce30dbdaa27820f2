// A program in a pseudo-terminal of the test's own.
#include "tests/support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// What an idle link saves up: a few milliseconds' worth, no more.
constexpr double kBurstSeconds = 0.005;

Clock::time_point After(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// In the child: the environment, the folder and standard error as start
// asks, then the program. Never returns.
[[noreturn]] void StartProgram(const TerminalStart& start, std::vector<char*>& argv) {
  // _exit and not exit, since the child is a copy of the test process: exit would run the test's
  // exit handlers and flush its copied buffers. 126 tells that the set-up failed, 127 that execv
  // did.
  if (!start.dir.empty() && chdir(start.dir.c_str()) != 0) _exit(126);
  for (const std::string& name : start.unset) unsetenv(name.c_str());
  for (const auto& [name, value] : start.environment) setenv(name.c_str(), value.c_str(), 1);
  int dead[2];
  if (start.dead_stderr && pipe(dead) == 0) {
    dup2(dead[1], STDERR_FILENO);
    // Both first descriptors must go: while a reading end is open, a write to standard error would
    // succeed until the pipe is full instead of failing.
    close(dead[0]);
    close(dead[1]);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

PseudoTerminal::PseudoTerminal(const TerminalStart& start)
    : bytes_per_second_(start.bytes_per_second),
      cell_width_(start.cell_width),
      cell_height_(start.cell_height),
      credited_(Clock::now()),
      question_(start.question),
      answer_(start.answer),
      answer_after_ms_(start.answer_after_ms) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(start.columns);
  size.ws_row = static_cast<unsigned short>(start.rows);
  size.ws_xpixel = static_cast<unsigned short>(start.columns * start.cell_width);
  size.ws_ypixel = static_cast<unsigned short>(start.rows * start.cell_height);
  // The pointers in argv lead into this copy, which has to stay unchanged up to execv.
  std::vector<std::string> argv_text = start.argv;
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (argv_text.empty()) return;
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    master_ = -1;
    return;
  }
  // Read before the fork, so the program cannot have changed the settings yet.
  tcgetattr(slave, &before_);
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    // Gives the child a session of its own with the slave as controlling terminal and as standard
    // input, output and error; the signals of a resize and a hang-up reach the program through
    // this.
    if (login_tty(slave) != 0) _exit(126);
    StartProgram(start, argv);
  }
  // The test must not hold the slave itself, or the master would never report the end of the
  // output.
  close(slave);
  // Non-blocking, so ReadWithin can drain the master until EAGAIN and Type cannot get stuck on a
  // program that is not reading.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  // A status_ of -1 means that the program was not collected yet. One that has ended is collected
  // here; one that still runs is killed and then waited for, so no zombie stays behind.
  if (pid_ > 0 && status_ == -1 && waitpid(pid_, &status_, WNOHANG) != pid_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

int PseudoTerminal::PollMs() const {
  int ms = bytes_per_second_ > 0 ? 1 : 20;
  if (answer_due_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*answer_due_ - Clock::now()).count();
    // A wait is cut to the time left before a due answer: with 7 ms left, 20 becomes 7, and a time
    // already past gives 0.
    ms = std::clamp(static_cast<int>(left), 0, ms);
  }
  return ms;
}

bool PseudoTerminal::ReadWithin(int wait_ms) {
  if (answer_due_ && Clock::now() >= *answer_due_) {
    // Reset before typing, because Type may call ReadWithin again and would then type the answer
    // twice.
    answer_due_.reset();
    Type(answer_);
  }
  if (master_ < 0 || ended_) {
    // With nothing left to read, the sleep keeps the waiting loops from spinning until their
    // deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    return false;
  }
  struct pollfd p {
    master_, POLLIN, 0
  };
  if (poll(&p, 1, wait_ms) <= 0) return true;
  char buffer[65536];
  for (;;) {
    size_t want = sizeof buffer;
    if (bytes_per_second_ > 0) {
      const auto now = Clock::now();
      const double rate = static_cast<double>(bytes_per_second_);
      // Credit is the bytes the link may carry now. At 10000 bytes a second, 2 ms add 20, and an
      // idle time of any length saves up 50 at most.
      credit_ = std::min(credit_ + std::chrono::duration<double>(now - credited_).count() * rate,
                         rate * kBurstSeconds);
      credited_ = now;
      if (credit_ < 1) return true;  // the link carries no more this moment
      want = std::min(want, static_cast<size_t>(credit_));
    }
    const ssize_t n = read(master_, buffer, want);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) {  // EIO once the program and all it started have closed it
      ended_ = true;
      return false;
    }
    credit_ -= static_cast<double>(n);
    output_.append(buffer, static_cast<size_t>(n));
    last_byte_ = Clock::now();
    // Each entry's end offset is greater than the one before, as n is above 0 here; the binary
    // search in arrival needs that order.
    reads_.push_back({output_.size(), last_byte_});
    // The whole output is searched, so a question split over two reads is still found. Clearing
    // question_ first makes the answer go out once, even when Type's own reads come back here.
    if (!question_.empty() && output_.find(question_) != std::string::npos) {
      question_.clear();
      if (answer_after_ms_ > 0)
        answer_due_ = Clock::now() + std::chrono::milliseconds(answer_after_ms_);
      else
        Type(answer_);
    }
  }
}

const std::string& PseudoTerminal::output() {
  ReadWithin(0);
  return output_;
}

// done is asked before the first read, so a condition that already holds costs no time, and once
// more at the deadline, so what the last read brought still counts.
bool PseudoTerminal::ReadUntil(const std::function<bool()>& done, double seconds) {
  const auto end = After(seconds);
  while (!done()) {
    if (Clock::now() >= end) return done();
    ReadWithin(PollMs());
  }
  return true;
}

bool PseudoTerminal::WaitForOutput(const std::string& piece, double seconds, size_t from) {
  return ReadUntil([&] { return output_.find(piece, from) != std::string::npos; }, seconds);
}

void PseudoTerminal::ReadFor(double seconds) {
  ReadUntil([] { return false; }, seconds);
}

// The quiet time starts anew whenever the output has grown. The end of the output returns at once,
// without waiting for still_seconds.
void PseudoTerminal::ReadUntilStill(double still_seconds, double seconds) {
  const auto end = After(seconds);
  size_t seen = output_.size();
  auto quiet_since = Clock::now();
  while (Clock::now() < end) {
    if (!ReadWithin(PollMs())) return;
    if (output_.size() != seen) {
      seen = output_.size();
      quiet_since = Clock::now();
    } else if (Clock::now() - quiet_since > std::chrono::duration<double>(still_seconds)) {
      return;
    }
  }
}

void PseudoTerminal::Type(const std::string& bytes) {
  // Typing gives up after 60 seconds, leaving the rest untyped, so a program that never reads its
  // keys cannot hang the test.
  const auto end = After(60);
  size_t done = 0;
  while (master_ >= 0 && done < bytes.size() && Clock::now() < end) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else
      ReadWithin(10);  // the program reads its keys once it has written
  }
}

Clock::time_point PseudoTerminal::arrival(size_t offset) const {
  // Finds the first read whose end lies beyond offset. With reads ending at 10 and 25, byte 9 came
  // with the first and byte 10 with the second; an offset of 25 or more gives the time of the last
  // byte.
  const auto read = std::upper_bound(
      reads_.begin(), reads_.end(), offset,
      [](size_t at, const std::pair<size_t, Clock::time_point>& r) { return at < r.first; });
  return read == reads_.end() ? last_byte_ : read->second;
}

void PseudoTerminal::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

void PseudoTerminal::Resize(int columns, int rows) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(columns * cell_width_);
  size.ws_ypixel = static_cast<unsigned short>(rows * cell_height_);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

void PseudoTerminal::HangUp() {
  // What is waiting is taken first, as nothing can be read after the close. Setting master_ to -1
  // then keeps the destructor from closing the descriptor again.
  output();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int PseudoTerminal::Wait(double seconds) {
  // A program can be collected only once, so its status is kept and a later call returns it.
  if (status_ != -1 || pid_ <= 0) return status_;
  ReadUntil(
      [&] {
        int status = 0;
        // WNOHANG lets the reading go on between checks; a program blocked on a full terminal
        // could not end otherwise.
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_ != -1;
      },
      seconds);
  // What it wrote last, to the end of the output (or until nothing more
  // comes, where something it started holds the terminal open).
  if (status_ != -1) ReadUntilStill(0.2, 120);
  return status_;
}

struct termios PseudoTerminal::Settings() const {
  struct termios t {};
  if (master_ >= 0) tcgetattr(master_, &t);
  return t;
}
