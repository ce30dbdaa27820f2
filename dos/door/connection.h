// The caller's connection: the door's standard input and output (a pty the
// board made, or the SysOp's own terminal in local mode), or a telnet socket
// the board handed down. Reads give the caller's data; writes are queued and
// go out as the link takes them, so that the door never blocks on a slow
// line. A link that is gone (end of file, EIO, EPIPE, a socket reset) says so.
#pragma once
#include <termios.h>

#include <memory>
#include <string>

#include "dos/door/telnet_link.h"

namespace dos::door {

class Connection {
 public:
  // Standard input and output.
  static std::unique_ptr<Connection> standard_io();
  // The inherited socket; null with a reason when handle is no socket.
  static std::unique_ptr<Connection> socket(int handle, std::string* reason);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Takes the link: raw mode on a terminal, non-blocking descriptors, the
  // telnet offers. restore() (also from a signal's clean-up) puts back what
  // was found.
  bool take(std::string* reason);
  void restore();

  int input_fd() const { return in_; }
  int output_fd() const { return out_; }
  bool telnet() const { return telnet_ != nullptr; }
  // The size the link knows: the pty's, or NAWS's (0 when neither tells).
  void size(int* columns, int* rows) const;
  // Whether the size changed since the last call (NAWS, or the pty's).
  bool take_resized();

  // Reads what is there (call when the input is readable): the caller's data
  // appended to *data. False once the caller is gone.
  bool read(std::string* data);
  // Queues bytes for the caller.
  void send(const std::string& bytes);
  // Writes what the link takes now; false once the caller is gone.
  bool write_some();
  // Bytes queued and not written yet.
  size_t pending() const { return queue_.size() - sent_; }
  // Whether the link still carries much of what was written: bytes queued
  // here, or more than a little in the system's buffer for the link (the
  // pty's or the socket's, unsent), so a new screen would wait behind an
  // old one on a slow line.
  bool busy() const;
  bool gone() const { return gone_; }

 private:
  Connection(int in, int out, bool telnet);
  int in_, out_;
  std::unique_ptr<TelnetLink> telnet_;
  bool after_cr_ = false;  // Enter's fold over standard input
  std::string queue_;
  size_t sent_ = 0;
  bool gone_ = false;
  bool taken_ = false;
  bool was_terminal_ = false;
  struct termios saved_ {};
  int saved_in_flags_ = 0, saved_out_flags_ = 0;
  int last_columns_ = 0, last_rows_ = 0;
};

}  // namespace dos::door
