// The page's mirror of the screen: the transcript to the page's live region,
// and the screen as text for the page's hidden mirror, read by the page's
// script only when the screen's version changed (so it costs nothing while
// nobody reads the page's mirror: one number an animation frame).
#include "dos/web/page_words.h"

#include <emscripten.h>

#include <string>

#include "dos/console.h"
#include "dos/screen/console_text.h"
#include "dos/screen/readable_text.h"
#include "dos/screen_words.h"
#include "dos/transcript.h"
#include "dos/vga.h"

// JavaScript inside, which the C++ format would break.
// clang-format off
// The page's side: window.zentarA11y, when the page has it.
EM_JS(void, js_say, (const char* text), {
  if (typeof window !== 'undefined' && window.zentarA11y) window.zentarA11y.say(UTF8ToString(text));
});

// The program's module, handed to the page's mirror so that it can read the
// screen's text (web_screen_version, web_screen_text).
EM_JS(void, js_attach, (), {
  if (typeof window !== 'undefined' && window.zentarA11y) window.zentarA11y.attach(Module);
});
// clang-format on

namespace dos {
namespace {

void Say(const std::string& text) { js_say(readable_text(text).c_str()); }
// Typed characters are the screen reader's own to echo; the field's box in
// the mirror holds the value.
void Typed(const std::string&) {}

void Note(const std::string& utf8) { js_say(utf8.c_str()); }

const TranscriptSink kPage{&Say, &Typed, &Note};

// The console's 25 rows, as the console as text has them.
std::string ConsoleRows() {
  return console_text(console_cells(), {TextCharacters::kUtf8, false, true});
}

// One line a word, fields separated by tabs: "W x y text" for a word, "M x y
// text" for a line of the boxed message, "F x y length label text" for the
// field being edited.
std::string WordLines() {
  std::string text;
  for (const ScreenWord& w : screen_words_in_reading_order()) {
    const char kind = w.kind == WordKind::kField ? 'F' : w.kind == WordKind::kMessage ? 'M' : 'W';
    text += std::string(1, kind) + "\t" + std::to_string(w.x) + "\t" + std::to_string(w.y);
    if (w.kind == WordKind::kField)
      text += "\t" + std::to_string(w.field_length) + "\t" +
              readable_text(screen_words_label_of(w.x, w.y));
    text += "\t" + readable_text(w.text) + "\n";
  }
  return text;
}

}  // namespace

void start_page_words() {
  set_transcript_sink(&kPage);
  js_attach();
}

}  // namespace dos

extern "C" {

// Changes whenever the screen's text does: the mode, the console's cells, the
// words of the graphics screen.
EMSCRIPTEN_KEEPALIVE int web_screen_version() {
  uint32_t hash = 2166136261u;
  auto mix = [&hash](uint32_t v) { hash = (hash ^ v) * 16777619u; };
  mix(static_cast<uint32_t>(dos::video_mode()));
  mix(dos::screen_words_version());
  const dos::Cell* cells = dos::console_cells();
  for (int i = 0; i < dos::kConsoleRows * dos::kConsoleColumns; ++i) mix(cells[i].character);
  return static_cast<int>(hash);
}

// The screen as text: "text" and the console's 25 rows, or "graphics" and
// its words (see WordLines). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
  static std::string text;
  text = dos::video_mode() == dos::kModeGraphics ? "graphics\n" + dos::WordLines()
                                                 : "text\n" + dos::ConsoleRows();
  return text.c_str();
}

}  // extern "C"
