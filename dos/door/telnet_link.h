// The telnet side of a caller's socket, through Debian's libtelnet: the door
// offers to echo and to suppress go-ahead (a door draws every character the
// caller sees), asks for 8-bit BINARY both ways and for the window size
// (NAWS); data bytes come out with IAC undoubled and Enter's CR LF or CR NUL
// as one CR, and go in with IAC doubled.
#pragma once
#include <cstddef>
#include <string>

struct telnet_t;
union telnet_event_t;

namespace dos::door {

class TelnetLink {
 public:
  TelnetLink();
  ~TelnetLink();
  TelnetLink(const TelnetLink&) = delete;
  TelnetLink& operator=(const TelnetLink&) = delete;

  // The door's offers and requests, to send first.
  void start();
  // Bytes read from the socket: the caller's data is appended to *data.
  void receive(const char* bytes, size_t n, std::string* data);
  // Data for the caller, to be sent as telnet.
  void send(const std::string& data);
  // The bytes to write to the socket, taken.
  std::string take_output();

  // The caller's window size from NAWS (0 until told).
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Whether a NAWS report came since the last call.
  bool take_resized();

 private:
  static void Event(telnet_t* telnet, telnet_event_t* event, void* self);
  void Data(const char* bytes, size_t n);

  telnet_t* telnet_ = nullptr;
  std::string output_;
  std::string* data_ = nullptr;  // where received data goes, during receive
  bool after_cr_ = false;        // the last data byte was a CR
  int columns_ = 0, rows_ = 0;
  bool resized_ = false;
};

// Enter's CR LF and CR NUL as one CR; bytes appended to *out. after_cr
// carries a CR at the end of one piece to the next.
void fold_enter(const char* bytes, size_t n, bool* after_cr, std::string* out);

}  // namespace dos::door
