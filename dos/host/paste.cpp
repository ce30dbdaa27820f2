// Typed and pasted text into the keyboard queue.
#include "dos/host/paste.h"

#include "dos/host/plain_letters.h"
#include "dos/keyboard.h"
#include "dos/screen_words.h"
#include "dos/transcript.h"

namespace dos {
namespace {

// The characters of the last paste that the field had no room for.
size_t g_last_paste_cut = 0;

size_t Type(const std::string& ascii) {
  size_t typed = 0;
  for (const char c : ascii) {
    if (!push_key(static_cast<unsigned char>(c))) break;
    ++typed;
  }
  return typed;
}

PlainText Plain(const std::string& utf8) {
  PlainText plain = plain_text(utf8);
  if (!plain.left_out.empty()) transcript_note("left out: " + plain.left_out);
  return plain;
}

// The characters the field being edited still takes, counting the keys
// already waiting for it; -1 when no field is edited.
long RoomInField() {
  const ScreenWord* field = screen_words_field();
  if (field == nullptr) return -1;
  const long room = static_cast<long>(field->field_length) - static_cast<long>(field->text.size()) -
                    static_cast<long>(key_queue_length());
  return room > 0 ? room : 0;
}

}  // namespace

size_t type_input_text(const std::string& utf8) { return Type(Plain(utf8).ascii); }

size_t type_text(const std::string& utf8) {
  const PlainText plain = Plain(utf8);
  const long room = RoomInField();
  g_last_paste_cut = 0;
  if (room >= 0 && plain.ascii.size() > static_cast<size_t>(room)) {
    g_last_paste_cut = plain.ascii.size() - static_cast<size_t>(room);
    transcript_field_full_by_paste(g_last_paste_cut);
  }
  return Type(plain.ascii);
}

size_t last_paste_cut() { return g_last_paste_cut; }

}  // namespace dos
