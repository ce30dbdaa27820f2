// Fuzz target: text from the host (a clipboard, an input method, a terminal)
// in plain letters. Any bytes give printable ASCII only, and a list of
// left-out characters that is well-formed UTF-8 and names none twice;
// pasted as a paste and typed as text, the queue gets that ASCII.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "dos/host/paste.h"
#include "dos/host/plain_letters.h"
#include "dos/keyboard.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_plain_letters: %s\n", what);
  std::abort();
}

// The characters of UTF-8 that plain_text named, each checked well-formed.
void CheckLeftOut(const std::string& s) {
  std::set<std::string> seen;
  size_t p = 0;
  while (p < s.size()) {
    const unsigned char lead = static_cast<unsigned char>(s[p]);
    const size_t length = lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || p + length > s.size()) Fail("a left-out character is not UTF-8");
    for (size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(s[p + i]) & 0xC0) != 0x80)
        Fail("a left-out character is cut");
    if (!seen.insert(s.substr(p, length)).second) Fail("a left-out character named twice");
    p += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const dos::PlainText plain = dos::plain_text(text);
  for (const char c : plain.ascii)
    if (c < 32 || c > 126) Fail("a character the form does not take");
  CheckLeftOut(plain.left_out);
  for (size_t (*type)(const std::string&) : {&dos::type_text, &dos::type_input_text}) {
    dos::clear_key_queue();
    const size_t typed = type(text);
    if (typed > plain.ascii.size()) Fail("more keys than plain letters");
    std::string keys;
    while (dos::key_waiting()) keys += static_cast<char>(dos::getch());
    if (keys != plain.ascii.substr(0, typed)) Fail("the queue is not the plain letters");
  }
  return 0;
}
