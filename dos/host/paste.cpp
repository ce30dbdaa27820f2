// Pasted text into the keyboard queue.
#include "dos/host/paste.h"

#include "dos/keyboard.h"

namespace dos {

size_t type_text(const std::string& utf8) {
  size_t typed = 0;
  // Bytes of characters beyond ASCII are all 0x80 or above in UTF-8, so
  // testing bytes leaves those characters out whole.
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c == '\t' ? ' ' : c);
    if (code < 32 || code > 126) continue;
    if (!push_key(code)) break;
    ++typed;
  }
  return typed;
}

}  // namespace dos
