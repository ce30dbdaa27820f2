// The terminal's input bytes to keys, mouse reports and pasted text.
#include "dos/terminal/terminal_input.h"

#include <vector>

namespace dos::terminal {
namespace {

// How long an Esc waits for the rest of a key's sequence before it counts as
// the Esc key: short enough not to be felt, long enough for most links.
constexpr int kEscapeWaitMs = 60;
// How long a paste waits for its end bracket, and a terminal string for its
// terminator, after their last bytes: a slow link hands a long one on in
// pieces.
constexpr int kPasteWaitMs = 1000;
// What libtermkey holds at once; the filter hands it one key at a time.
constexpr size_t kKeyBufferBytes = 4096;

}  // namespace

TerminalInput::TerminalInput(const char* term) : term_(term != nullptr ? term : "xterm") {}

TermKey* TerminalInput::Keys() const {
  if (keys_made_) return keys_;
  keys_made_ = true;
  keys_ = termkey_new_abstract(term_.c_str(), TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP);
  if (keys_ == nullptr) return nullptr;
  termkey_set_canonflags(keys_, TERMKEY_CANON_DELBS);
  termkey_set_waittime(keys_, kEscapeWaitMs);
  termkey_set_buffer_size(keys_, kKeyBufferBytes);
  return keys_;
}

TerminalInput::~TerminalInput() {
  if (keys_ != nullptr) termkey_destroy(keys_);
}

void TerminalInput::take(const std::string& bytes, InputEvents* events) {
  std::vector<InputPiece> pieces;
  filter_.take(bytes, &pieces);
  Hand(pieces, events);
}

int TerminalInput::wait_ms() const {
  return filter_.in_paste() || filter_.in_string() ? kPasteWaitMs : kEscapeWaitMs;
}

void TerminalInput::give_up_waiting(InputEvents* events) {
  std::vector<InputPiece> pieces;
  filter_.flush(&pieces);
  Hand(pieces, events);
}

void TerminalInput::Hand(const std::vector<InputPiece>& pieces, InputEvents* events) {
  for (const InputPiece& piece : pieces) {
    switch (piece.kind) {
      case InputPiece::kKeys: Keys(piece.bytes, events); break;
      case InputPiece::kPaste: events->paste(piece.bytes); break;
      case InputPiece::kMouse: {
        std::vector<MouseReport> reports;
        mouse_reports_.take(piece.bytes, &reports);
        for (const MouseReport& report : reports) events->mouse(report);
        break;
      }
    }
  }
}

// A piece is whole, so what libtermkey would wait for more of is read as it
// is (a lone Esc is the Esc key).
void TerminalInput::Keys(const std::string& bytes, InputEvents* events) {
  TermKey* keys = Keys();
  if (keys == nullptr) return;
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t taken = termkey_push_bytes(keys, bytes.data() + done, bytes.size() - done);
    done += taken;
    bool any = false;
    for (;;) {
      TermKeyKey key{};
      if (termkey_getkey(keys, &key) != TERMKEY_RES_KEY &&
          termkey_getkey_force(keys, &key) != TERMKEY_RES_KEY)
        break;
      any = true;
      if (typed_as_text(key)) {
        events->text(key.utf8);
        continue;
      }
      const BiosKey bios = bios_key_for(key);
      if (bios.kind != BiosKey::kNone) events->key(bios);
    }
    if (taken == 0 && !any) break;
  }
}

}  // namespace dos::terminal
