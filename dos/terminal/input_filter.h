// The terminal's input bytes cut into what they are, before libtermkey sees
// any of them. libtermkey is no longer looked after and reads outside its
// buffers on sequences it was never written for (a CSI with an intermediate
// byte, a parameter that is not a number), so only what it is known to read
// safely reaches it, one key at a time: characters (valid UTF-8), C0
// controls, Esc and Alt+character, SS3 keys and the CSI keys of xterm's
// forms (numbers and ';' only, a known final byte). The SGR mouse reports
// and bracketed pastes, which the run asked for, come out as what they are.
// Everything else is dropped whole: malformed or unknown sequences, the
// answers to the start-up questions (DA1, the cell size, sixel registers,
// kitty's and other APC, DCS and OSC strings) whenever they arrive, and
// 8-bit C1 controls (the 8-bit CSI with its sequence), which valid UTF-8
// never holds.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace dos::terminal {

// One thing the terminal sent.
struct InputPiece {
  enum Kind {
    kKeys,   // bytes for libtermkey: one key, or a run of plain characters
    kMouse,  // one whole SGR mouse report (CSI < b ; column ; line M or m)
    kPaste,  // the text of a bracketed paste, its brackets gone
  };
  Kind kind = kKeys;
  std::string bytes;
  bool operator==(const InputPiece&) const = default;
};

class InputFilter {
 public:
  // Appends the pieces the bytes complete, in order. The start of a
  // sequence that has not arrived whole is kept back for the next call.
  void take(const std::string& bytes, std::vector<InputPiece>* pieces);
  // Whether something is kept back, waiting for the rest.
  bool holding() const { return !held_.empty() || state_ != State::kGround; }
  // Whether a paste has begun and not ended.
  bool in_paste() const { return state_ == State::kPaste; }
  // Whether a terminal string (an answer, a clipboard's OSC 52) has begun
  // and not ended: dropped whole however long, however it is cut.
  bool in_string() const { return state_ == State::kString; }
  // The wait for the rest is over: a lone Esc is the Esc key, Esc and one
  // byte Alt and that key, a paste ends with what came of it, anything else
  // unfinished is dropped.
  void flush(std::vector<InputPiece>* pieces);

 private:
  enum class State {
    kGround,
    kString,   // inside an APC, DCS, OSC, PM or SOS string: dropped up to its end, kept nowhere
    kSkipCsi,  // inside a CSI too long to keep: dropped up to its final byte
    kPaste,    // inside a bracketed paste
  };
  // Each reads from input at *i; false when it needs more bytes (nothing
  // taken then).
  bool Ground(const std::string& input, size_t* i, std::vector<InputPiece>* pieces);
  bool Escape(const std::string& input, size_t* i, std::vector<InputPiece>* pieces);
  bool Csi(const std::string& input, size_t start, size_t* i, std::vector<InputPiece>* pieces);
  bool Utf8(const std::string& input, size_t* i, std::vector<InputPiece>* pieces);
  bool String(const std::string& input, size_t* i);
  bool SkipCsi(const std::string& input, size_t* i);
  bool Paste(const std::string& input, size_t* i, std::vector<InputPiece>* pieces);
  void EndPaste(std::vector<InputPiece>* pieces);

  State state_ = State::kGround;
  std::string held_;   // the start of a sequence not yet whole
  std::string paste_;  // the paste's text so far
};

// Whether a CSI sequence with these parameter bytes and final byte is a key
// libtermkey reads safely: the forms xterm and its kin send for keys.
bool known_csi_key(const std::string& parameters, char final);

}  // namespace dos::terminal
