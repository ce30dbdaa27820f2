/*
 * Carries bytes between the door and the caller over non-blocking descriptors, with a telnet layer
 * on sockets only. take() comes before any traffic, and restore() undoes it. All output, the
 * telnet layer's own replies included, joins one queue that write_some() drains, so its order
 * holds. A dead link found by a read or a write sets gone_ for good: later reads fail and later
 * sends are dropped.
 */
#include "dos/door/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos::door {
namespace {

constexpr size_t kReadBytes = 4096;
// Written bytes are dropped from the queue's front once this many are done.
constexpr size_t kCompactAfter = 64 * 1024;
// What may wait in the system's buffer for the link before the next screen
// waits: about a tenth of a second at 9600 bit/s.
constexpr int kMaxInFlight = 128;

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

Connection::Connection(int in, int out, bool telnet) : in_(in), out_(out) {
  if (telnet) telnet_ = std::make_unique<TelnetLink>();
}

std::unique_ptr<Connection> Connection::standard_io() {
  return std::unique_ptr<Connection>(new Connection(STDIN_FILENO, STDOUT_FILENO, false));
}

std::unique_ptr<Connection> Connection::socket(int handle, std::string* reason) {
  if (!IsSocket(handle)) {
    *reason = "the comm handle " + std::to_string(handle) + " is no socket";
    return nullptr;
  }
  return std::unique_ptr<Connection>(new Connection(handle, handle, true));
}

// Puts back modes and flags only: the descriptors stay open, and bytes still queued are dropped
// unwritten.
Connection::~Connection() { restore(); }

bool Connection::take(std::string* reason) {
  was_terminal_ = isatty(in_) == 1 && tcgetattr(in_, &saved_) == 0;
  if (was_terminal_) {
    struct termios raw = saved_;
    cfmakeraw(&raw);
    if (tcsetattr(in_, TCSANOW, &raw) != 0) {
      *reason = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
      return false;
    }
  }
  // Both sets of flags are read before either is changed. Input and output may share one open
  // file, and reading the second set after the first change would save O_NONBLOCK as if it had
  // been found.
  saved_in_flags_ = fcntl(in_, F_GETFL);
  saved_out_flags_ = fcntl(out_, F_GETFL);
  if (saved_in_flags_ >= 0) fcntl(in_, F_SETFL, saved_in_flags_ | O_NONBLOCK);
  if (saved_out_flags_ >= 0 && out_ != in_) fcntl(out_, F_SETFL, saved_out_flags_ | O_NONBLOCK);
  taken_ = true;
  if (telnet_ != nullptr) {
    telnet_->start();
    // The offers are only queued here; they leave with the first write_some().
    queue_ += telnet_->take_output();
  }
  size(&last_columns_, &last_rows_);
  return true;
}

void Connection::restore() {
  if (!taken_) return;
  // Cleared first, so a second call, such as the destructor's after an explicit restore(), does
  // nothing.
  taken_ = false;
  // TCSADRAIN lets output already written go out before the modes change.
  if (was_terminal_) tcsetattr(in_, TCSADRAIN, &saved_);
  if (saved_in_flags_ >= 0) fcntl(in_, F_SETFL, saved_in_flags_);
  if (saved_out_flags_ >= 0 && out_ != in_) fcntl(out_, F_SETFL, saved_out_flags_);
}

void Connection::size(int* columns, int* rows) const {
  *columns = *rows = 0;
  struct winsize ws {};
  if (telnet_ == nullptr && ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *columns = ws.ws_col;
    *rows = ws.ws_row;
  } else if (telnet_ != nullptr) {
    *columns = telnet_->columns();
    *rows = telnet_->rows();
  }
}

bool Connection::take_resized() {
  int columns = 0, rows = 0;
  size(&columns, &rows);
  if (telnet_ != nullptr) telnet_->take_resized();
  if (columns == last_columns_ && rows == last_rows_) return false;
  last_columns_ = columns;
  last_rows_ = rows;
  return true;
}

bool Connection::busy() const {
  if (pending() > 0) return true;
  int unsent = 0;
  // TIOCOUTQ: a terminal's output not yet taken; a socket's not yet sent.
  return ioctl(out_, TIOCOUTQ, &unsent) == 0 && unsent > kMaxInFlight;
}

bool Connection::read(std::string* data) {
  if (gone_) return false;
  char buffer[kReadBytes];
  const ssize_t n = ::read(in_, buffer, sizeof buffer);
  // Nothing to read is no failure: true comes back with *data unchanged.
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  // End of file, EIO (a pty whose master closed), a reset socket.
  if (n <= 0) {
    gone_ = true;
    return false;
  }
  if (telnet_ != nullptr) {
    telnet_->receive(buffer, static_cast<size_t>(n), data);
    queue_ += telnet_->take_output();  // answers to the caller's negotiation
  } else {
    fold_enter(buffer, static_cast<size_t>(n), &after_cr_, data);
  }
  return true;
}

void Connection::send(const std::string& bytes) {
  if (gone_ || bytes.empty()) return;
  if (telnet_ != nullptr) {
    telnet_->send(bytes);
    queue_ += telnet_->take_output();
  } else {
    queue_ += bytes;
  }
}

bool Connection::write_some() {
  while (!gone_ && pending() > 0) {
    const ssize_t w = ::write(out_, queue_.data() + sent_, pending());
    if (w < 0 && errno == EINTR) continue;
    // The link is full: the rest stays queued, and sent_ marks where the next call goes on.
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (w <= 0) {  // EPIPE, EIO, a reset socket: the caller is gone
      gone_ = true;
      break;
    }
    sent_ += static_cast<size_t>(w);
  }
  // Erasing moves the bytes behind, so a partly sent queue is cut only past 65536 sent bytes. With
  // 70000 of 100000 sent, 30000 remain and sent_ returns to 0; pending() is 30000 before and
  // after.
  if (sent_ == queue_.size() || sent_ > kCompactAfter) {
    queue_.erase(0, sent_);
    sent_ = 0;
  }
  return !gone_;
}

}  // namespace dos::door
