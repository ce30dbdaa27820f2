// The whole way of the terminal's input bytes to what the program gets: the
// filter (input_filter.h) first, then SGR mouse reports to the mouse, pasted
// text typed as the window's paste types it, characters beyond ASCII typed
// in plain letters as the window's text input types them, and each key through
// libtermkey and the key table to its BIOS code.
#pragma once
#include <termkey.h>

#include <string>

#include "dos/terminal/input_filter.h"
#include "dos/terminal/encoders.h"

namespace dos::terminal {

// Where what was read goes.
class InputEvents {
 public:
  virtual ~InputEvents() = default;
  virtual void key(const BiosKey& key) = 0;
  virtual void mouse(const MouseReport& report) = 0;
  virtual void paste(const std::string& text) = 0;
  // A typed character beyond ASCII (UTF-8), for the host to type in plain letters.
  virtual void text(const std::string& utf8) = 0;
};

class TerminalInput {
 public:
  // Reads keys through libtermkey for this terminal (TERM). libtermkey reads
  // the terminal's description when the first keys come, or at ok(), so that
  // a start need not wait for it; ok() is false when libtermkey cannot.
  explicit TerminalInput(const char* term);
  ~TerminalInput();
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;
  bool ok() const { return Keys() != nullptr; }

  // Hands on what the bytes complete.
  void take(const std::string& bytes, InputEvents* events);
  // Whether an unfinished sequence is kept back, and how long its rest is
  // waited for (ms): the Esc key's wait, or longer inside a paste.
  bool waiting() const { return filter_.holding(); }
  int wait_ms() const;
  // The wait is over: what was kept back is handed on as it is.
  void give_up_waiting(InputEvents* events);

 private:
  void Hand(const std::vector<InputPiece>& pieces, InputEvents* events);
  void Keys(const std::string& bytes, InputEvents* events);

  TermKey* Keys() const;
  std::string term_;
  mutable bool keys_made_ = false;
  mutable TermKey* keys_ = nullptr;
  InputFilter filter_;
  MouseReports mouse_reports_;
};

}  // namespace dos::terminal
