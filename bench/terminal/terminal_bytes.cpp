// Bytes the terminal front end writes, as an SSH link would carry them: the
// program in a pseudo-terminal of 120 x 40 cells of 10 x 20 pixels, typed at
// as a user types, in symbols, sixel and kitty mode. The parts are told apart
// by what the screen does: the start-up report ends when graphics begin
// (the screen is cleared), the intro when the screen stays still at the
// credits, the form when the farewell's text screen is cleared.
//
// Then the same over a 2 Mbit/s link (the pseudo-terminal read no faster):
// how long after the form's last key the link still carries its screen,
// the lag a user feels.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kColumns = 120, kRows = 40, kCellW = 10, kCellH = 20;
// The intro is over when nothing has been written for this long.
constexpr int kStillMs = 1500;

// 2 Mbit/s.
constexpr long kSlowLinkBytesPerSecond = 250000;

class Pty {
 public:
  // bytes_per_second: how fast it is read (0: as fast as it comes).
  Pty(const std::string& graphics, long bytes_per_second) : bytes_per_second_(bytes_per_second) {
    struct winsize size {};
    size.ws_col = kColumns;
    size.ws_row = kRows;
    size.ws_xpixel = kColumns * kCellW;
    size.ws_ypixel = kRows * kCellH;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      unsetenv("DISPLAY");
      unsetenv("TMUX");
      unsetenv("STY");
      execl(ZENTAR_BINARY, ZENTAR_BINARY, "--terminal", "--terminal-graphics", graphics.c_str(),
            "--data-dir", ZENTAR_DATA_DIR, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Pty() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  bool ok() const { return pid_ > 0 && master_ >= 0; }
  const std::string& out() const { return out_; }

  // Reads for up to ms; false at the end of the output.
  bool Read(int ms) {
    struct pollfd p {
      master_, POLLIN, 0
    };
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[65536];
    size_t want = sizeof buffer;
    if (bytes_per_second_ > 0) {
      // What the link carries meanwhile; an idle link saves up no more
      // than a few milliseconds' worth.
      const auto now = std::chrono::steady_clock::now();
      credit_ += std::chrono::duration<double>(now - credited_).count() *
                 static_cast<double>(bytes_per_second_);
      credit_ = std::min(credit_, static_cast<double>(bytes_per_second_) * kBurstSeconds);
      credited_ = now;
      if (credit_ < 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
      }
      want = std::min(want, static_cast<size_t>(credit_));
    }
    const ssize_t n = read(master_, buffer, want);
    if (n <= 0) return false;
    credit_ -= static_cast<double>(n);
    out_.append(buffer, static_cast<size_t>(n));
    last_byte_ = std::chrono::steady_clock::now();
    // The front end asks the terminal what it is: answer as xterm as a
    // VT340 does (its sixel images have colour registers of their own
    // until told otherwise).
    if (!answered_ && out_.find("\x1b[c") != std::string::npos) {
      answered_ = true;
      Type("\x1b[?1;0;256S\x1b[?1070;1$y\x1b[?63;1;2;4;6;9;15;22c");
    }
    return true;
  }
  bool ReadUntil(const std::string& piece, size_t from, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out_.find(piece, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !Read(50)) return false;
    }
    return true;
  }
  // Reads until nothing came for still_ms.
  void ReadUntilStill(int still_ms, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    size_t seen = out_.size();
    auto quiet_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      if (!Read(20)) return;
      if (out_.size() != seen) {
        seen = out_.size();
        quiet_since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quiet_since >
                 std::chrono::milliseconds(still_ms)) {
        return;
      }
    }
  }
  void Type(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<size_t>(n);
      else
        Read(10);
    }
  }
  int Wait(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Read(20);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        while (Read(50)) {
        }
        return status;
      }
    }
    return -1;
  }

  std::chrono::steady_clock::time_point last_byte() const { return last_byte_; }

 private:
  static constexpr double kBurstSeconds = 0.005;
  long bytes_per_second_;
  double credit_ = 0;
  std::chrono::steady_clock::time_point credited_ = std::chrono::steady_clock::now(), last_byte_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string out_;
  bool answered_ = false;
};

std::string FormBytes() {
  std::ifstream in(std::string(ZENTAR_SOURCE_DIR) + "/tests/e2e/golden/fill_form.keys");
  std::stringstream s;
  s << in.rdbuf();
  const std::string keys = s.str();
  std::string bytes;
  for (size_t i = 0; i < keys.size();) {
    if (keys.compare(i, 2, "{{") == 0)
      bytes += '{', i += 2;
    else if (keys.compare(i, 7, "{Enter}") == 0)
      bytes += '\r', i += 7;
    else if (keys[i] == '\n' || keys[i] == '\r')
      ++i;
    else
      bytes += keys[i++];
  }
  return bytes;
}

struct Figures {
  size_t startup = 0, intro = 0, form = 0;
  double lag_seconds = 0;  // from the form's last key to its screen's last byte
  bool ok = false;
};

Figures Measure(const std::string& graphics, long bytes_per_second) {
  Figures f;
  Pty pty(graphics, bytes_per_second);
  if (!pty.ok() || !pty.ReadUntil("Hit any key...", 0, 20)) return f;
  const size_t report_end = pty.out().size();
  pty.Type("x");
  // Graphics begin with a cleared screen.
  if (!pty.ReadUntil("\x1b[2J", report_end, 20)) return f;
  const size_t intro_start = pty.out().find("\x1b[2J", report_end);
  pty.ReadUntilStill(kStillMs, 60);
  const size_t intro_end = pty.out().size();
  pty.Type(" " + FormBytes());
  const auto typed = std::chrono::steady_clock::now();
  pty.ReadUntilStill(kStillMs, 300);
  f.lag_seconds = std::chrono::duration<double>(pty.last_byte() - typed).count();
  pty.Type("y");
  const int status = pty.Wait(120);
  const size_t farewell = pty.out().rfind("\x1b[2J");
  if (status != 0 || farewell == std::string::npos || farewell < intro_end) return f;
  f.startup = intro_start;
  f.intro = intro_end - intro_start;
  f.form = farewell - intro_end;
  f.ok = true;
  return f;
}

}  // namespace

// Arguments: the modes to measure (all three when none is named).
int main(int argc, char** argv) {
  std::printf("Bytes written to a terminal of %d x %d cells (%d x %d pixels each)\n", kColumns,
              kRows, kCellW, kCellH);
  std::printf("%-8s %12s %12s %12s\n", "mode", "start-up", "intro", "form");
  int failures = 0;
  std::vector<std::string> kModes = {"symbols", "sixel", "kitty"};
  if (argc > 1) kModes.assign(argv + 1, argv + argc);
  for (const std::string& mode : kModes) {
    const char* graphics = mode.c_str();
    const Figures f = Measure(graphics, 0);
    if (!f.ok) {
      std::printf("%-8s did not run through\n", graphics);
      ++failures;
      continue;
    }
    std::printf("%-8s %12zu %12zu %12zu\n", graphics, f.startup, f.intro, f.form);
  }
  std::printf(
      "\nSeconds from the form's last key typed to its screen's last byte (the keys\n"
      "typed at once), read as fast as it comes and over a %ld Mbit/s link\n",
      kSlowLinkBytesPerSecond * 8 / 1000000);
  std::printf("%-8s %12s %12s\n", "mode", "fast", "2 Mbit/s");
  for (const std::string& mode : kModes) {
    const char* graphics = mode.c_str();
    const Figures fast = Measure(graphics, 0), slow = Measure(graphics, kSlowLinkBytesPerSecond);
    if (!fast.ok || !slow.ok) {
      std::printf("%-8s did not run through\n", graphics);
      ++failures;
      continue;
    }
    std::printf("%-8s %12.2f %12.2f\n", graphics, fast.lag_seconds, slow.lag_seconds);
  }
  return failures == 0 ? 0 : 1;
}
