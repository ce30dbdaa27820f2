// Fuzz target: the terminal's input bytes, the whole way the terminal front
// end reads them: the filter in front of libtermkey, libtermkey itself (as
// TERM loads it: xterm's, tmux's, the console's), the key table to BIOS codes, mouse reports and
// pasted text typed into the keyboard queue. Nothing may crash or read
// outside its memory; every key is a BIOS key the window could give; every
// wait ends; and the link cutting the bytes anywhere changes nothing.
//
// The first byte chooses the terminal, the second where the rest is cut in
// two.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/host/paste.h"
#include "dos/keyboard.h"
#include "dos/terminal/terminal_input.h"

namespace {

using dos::BiosKey;
using dos::terminal::MouseReport;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_terminal_input: %s\n", what);
  std::abort();
}

// Everything the input path handed on, as text to compare.
class Events : public dos::terminal::InputEvents {
 public:
  void key(const BiosKey& key) override {
    if (key.kind == BiosKey::kNone) Fail("a key that is none was handed on");
    if (key.kind == BiosKey::kOrdinary && key.code == 0) Fail("an ordinary key of code 0");
    (key.kind == BiosKey::kOrdinary ? dos::push_key(key.code) : dos::push_extended_key(key.code));
    seen += (key.kind == BiosKey::kOrdinary ? "k" : "e") + std::to_string(key.code) + " ";
  }
  void mouse(const MouseReport& r) override {
    if (r.column < 0 || r.line < 0 || r.button < 0 || r.button > 3)
      Fail("a mouse report out of range");
    seen += "m" + std::to_string(r.button) + "," + std::to_string(r.column) + "," +
            std::to_string(r.line) + (r.released ? "r" : "") + (r.motion ? "d" : "") +
            (r.wheel ? "w" : "") + " ";
  }
  void paste(const std::string& text) override {
    dos::type_text(text);
    seen += "p" + std::to_string(text.size()) + ":" + text + " ";
  }
  void text(const std::string& utf8) override {
    if (utf8.empty()) Fail("an empty text was handed on");
    dos::type_input_text(utf8);
    seen += "t" + utf8 + " ";
  }
  std::string seen;
};

// The events of the bytes arriving in pieces, the wait given up at the end.
// The terminals whose keys libtermkey is asked to read.
const char* const kTerms[] = {"xterm", "tmux-256color", "linux", "screen"};
constexpr size_t kTermCount = sizeof kTerms / sizeof kTerms[0];

std::string Read(size_t term, const std::vector<std::string>& pieces) {
  // One for each terminal and the process (loading a terminfo entry costs
  // more than reading an input); once its wait is given up it holds
  // nothing from the last input.
  static dos::terminal::TerminalInput* inputs[kTermCount] = {};
  if (inputs[term] == nullptr) inputs[term] = new dos::terminal::TerminalInput(kTerms[term]);
  dos::terminal::TerminalInput& input = *inputs[term];
  if (!input.ok()) Fail("libtermkey cannot read this terminal's keys");
  Events events;
  for (const std::string& piece : pieces) input.take(piece, &events);
  if (input.wait_ms() <= 0) Fail("a wait of no time");
  input.give_up_waiting(&events);
  if (input.waiting()) Fail("still waiting after the wait was given up");
  if (dos::key_queue_length() > dos::kKeyQueueCapacity) Fail("the key queue overflowed");
  dos::clear_key_queue();
  return events.seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t term = data[0] % kTermCount;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t cut = data[1] % (bytes.size() + 1);
  const std::string whole = Read(term, {bytes});
  const std::string cut_in_two = Read(term, {bytes.substr(0, cut), bytes.substr(cut)});
  if (whole != cut_in_two) Fail("cutting the bytes changed what was read");
  return 0;
}
