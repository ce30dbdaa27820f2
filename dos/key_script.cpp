// The key script parser.
#include "dos/key_script.h"

#include <cstdio>

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "dos/keyboard.h"
#include "dos/mouse_driver.h"

namespace dos {
namespace {

// Turns script text into timed key and mouse events, and hands a single event on to the keyboard
// queue or the mouse driver. parse_key_script walks the text once: a plain character becomes a key
// event directly, while a braced item goes to Item, which splits it into words and matches them
// without regard to case. A wait yields no event but moves the arrival time given to everything
// after it. Parsing and delivery share no state, only ScriptEvent, so the number ranges checked in
// Item are what keep the byte casts in deliver_script_event lossless.
constexpr uint64_t kMaxWaitMs = 1000000000ull;  // a wait longer than 11 days is a typo
constexpr int kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9, kCtrlBackspace = 127;

struct NamedKey {
  const char* name;
  ScriptEventKind kind;
  int code;
};

const NamedKey kNamedKeys[] = {
    {"Enter", ScriptEventKind::kKey, kEnter},
    {"Esc", ScriptEventKind::kKey, kEsc},
    {"Bksp", ScriptEventKind::kKey, kBackspace},
    {"Tab", ScriptEventKind::kKey, kTab},
    {"Ctrl+Bksp", ScriptEventKind::kKey, kCtrlBackspace},
    {"Up", ScriptEventKind::kExtendedKey, 72},
    {"Down", ScriptEventKind::kExtendedKey, 80},
    {"Left", ScriptEventKind::kExtendedKey, 75},
    {"Right", ScriptEventKind::kExtendedKey, 77},
    {"Home", ScriptEventKind::kExtendedKey, 71},
    {"End", ScriptEventKind::kExtendedKey, 79},
    {"PgUp", ScriptEventKind::kExtendedKey, 73},
    {"PgDn", ScriptEventKind::kExtendedKey, 81},
    {"Ins", ScriptEventKind::kExtendedKey, 82},
    {"Del", ScriptEventKind::kExtendedKey, 83},
    {"F11", ScriptEventKind::kExtendedKey, 133},
    {"F12", ScriptEventKind::kExtendedKey, 134},
};

// PC keyboard scan codes of the letters A to Z.
const uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// F1 to F10 have consecutive codes, 59 to 68, and are computed from this one; F11 and F12 do not
// continue the run, so they stand in the table.
constexpr int kF1Scan = 59;

// Splits the text inside braces at blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      // Runs of blanks give no empty words: " Key  65 " is the two words "Key" and "65".
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool Is(const std::string& word, const char* name) { return strcasecmp(word.c_str(), name) == 0; }

// A decimal number within lo..hi (an optional '-' only where lo < 0).
bool Number(const std::string& word, long long lo, long long hi, long long* value) {
  size_t i = 0;
  bool negative = false;
  if (lo < 0 && i < word.size() && word[i] == '-') {
    negative = true;
    ++i;
  }
  // Refuses an empty word or a lone "-". The limit of 12 digits, leading zeros included, keeps v
  // far below overflow in the loop.
  if (i == word.size() || word.size() - i > 12) return false;
  long long v = 0;
  for (; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
    v = v * 10 + (word[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

// A letter after "Ctrl+" or "Alt+": its index 0..25, or -1.
int Letter(const std::string& word, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  // Exactly one character may follow the prefix, so "Ctrl+" and "Ctrl+AB" give -1.
  if (word.size() != n + 1 || strncasecmp(word.c_str(), prefix, n) != 0) return -1;
  unsigned char c = static_cast<unsigned char>(word[n]);
  return std::isalpha(c) ? std::toupper(c) - 'A' : -1;
}

// What Item made of the braces; the last two differ only in the error text that parse_key_script
// reports.
enum class Outcome { kEvent, kWait, kUnknown, kBadNumber };

// One braced item (without its braces).
Outcome Item(const std::string& inside, ScriptEvent* event, uint64_t* wait) {
  std::vector<std::string> words = Words(inside);
  // "{}" and "{ }" end here, so head below exists and is not empty.
  if (words.empty()) return Outcome::kUnknown;
  const std::string& head = words[0];
  long long a = 0, b = 0;
  // Fills in all but the arrival time, which the caller has already set.
  auto set = [&](ScriptEventKind kind, int value, int y = 0) {
    event->kind = kind;
    event->value = value;
    event->y = y;
    return Outcome::kEvent;
  };
  if (words.size() == 1) {
    for (const NamedKey& key : kNamedKeys)
      if (Is(head, key.name)) return set(key.kind, key.code);
    // "F10" gives 59 + 10 - 1 = 68. "F" alone or "F0" fails in Number and falls through to
    // unknown.
    if ((head[0] == 'F' || head[0] == 'f') && head.size() <= 3) {
      long long n = 0;
      if (Number(head.substr(1), 1, 10, &n))
        return set(ScriptEventKind::kExtendedKey, kF1Scan + static_cast<int>(n) - 1);
    }
    // Ctrl with a letter is the control code 1 to 26: "Ctrl+C" has index 2 and gives 3.
    if (int letter = Letter(head, "Ctrl+"); letter >= 0) return set(ScriptEventKind::kKey, letter + 1);
    if (int letter = Letter(head, "Alt+"); letter >= 0)
      return set(ScriptEventKind::kExtendedKey, kLetterScan[letter]);
  }
  bool one_argument = words.size() == 2;
  if (Is(head, "Key") || Is(head, "Ext") || Is(head, "wait")) {
    // "{wait}" or "{Key 1 2}" is a known name with the wrong number of arguments, hence a bad
    // number rather than an unknown key.
    if (!one_argument) return Outcome::kBadNumber;
    if (Is(head, "Key")) {
      // 0 is refused because in the queue it announces an extended key: the reader would take the
      // next code for a scan code.
      if (!Number(words[1], 1, 255, &a)) return Outcome::kBadNumber;
      return set(ScriptEventKind::kKey, static_cast<int>(a));
    }
    if (Is(head, "Ext")) {
      if (!Number(words[1], 0, 255, &a)) return Outcome::kBadNumber;
      return set(ScriptEventKind::kExtendedKey, static_cast<int>(a));
    }
    if (!Number(words[1], 0, static_cast<long long>(kMaxWaitMs), &a)) return Outcome::kBadNumber;
    *wait = static_cast<uint64_t>(a);
    return Outcome::kWait;
  }
  if (Is(head, "Move")) {
    // Positions off the screen are accepted here; mouse_move_to clamps them on delivery.
    if (words.size() != 3 || !Number(words[1], -32768, 32767, &a) ||
        !Number(words[2], -32768, 32767, &b))
      return Outcome::kBadNumber;
    return set(ScriptEventKind::kMove, static_cast<int>(a), static_cast<int>(b));
  }
  if ((Is(head, "Press") || Is(head, "Release")) && one_argument) {
    int button = Is(words[1], "L") ? 0 : Is(words[1], "R") ? 1 : -1;
    if (button < 0) return Outcome::kUnknown;
    return set(Is(head, "Press") ? ScriptEventKind::kPress : ScriptEventKind::kRelease, button);
  }
  return Outcome::kUnknown;
}

// The item as it stands in the script, for an error line: bytes that are not
// printable ASCII are shown as \xHH so the line stays one line.
std::string Printable(const std::string& item) {
  std::string shown;
  for (unsigned char c : item) {
    if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      // Room for the backslash, x, two digits and the final NUL. c must be unsigned, or a byte
      // above 127 would print more than two digits.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

}  // namespace

bool parse_key_script(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
  // Collected apart from *events, which therefore stays untouched when the script is refused.
  std::vector<ScriptEvent> parsed;
  // It only grows, so events come out in arrival order, as ScriptCursor needs since it stops at
  // the first one not yet due. In "a{wait 500}b{Enter}", a arrives at 0, b and Enter both at 500.
  uint64_t arrival = 0;
  auto fail = [&](const std::string& what, size_t at) {
    if (error != nullptr) *error = "key script: " + what + " at character " + std::to_string(at + 1);
    return false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Line ends only lay out the script; the Enter key has to be written {Enter}.
    if (c == '\r' || c == '\n') continue;
    if (c != '{') {
      if (c == 0) return fail("character 0 cannot be typed (use {Ext N})", i);
      parsed.push_back(ScriptEvent{arrival, ScriptEventKind::kKey, c, 0});
      continue;
    }
    // "{{" types one brace; a "}" outside an item needs no doubling and is typed as it is.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      parsed.push_back(ScriptEvent{arrival, ScriptEventKind::kKey, '{', 0});
      ++i;
      continue;
    }
    size_t close = text.find('}', i + 1);
    size_t brace = text.find('{', i + 1);
    // Another "{" before the "}" means this item was never closed: "{Ent{Esc}" is reported at its
    // first brace.
    if (close == std::string::npos || (brace != std::string::npos && brace < close))
      return fail("unclosed {", i);
    std::string inside = text.substr(i + 1, close - i - 1);
    ScriptEvent event{arrival, ScriptEventKind::kKey, 0, 0};
    uint64_t wait = 0;
    switch (Item(inside, &event, &wait)) {
      case Outcome::kEvent:
        parsed.push_back(event);
        break;
      case Outcome::kWait:
        arrival += wait;
        break;
      case Outcome::kUnknown:
        return fail("unknown key {" + Printable(inside) + "}", i);
      case Outcome::kBadNumber:
        return fail("bad number in {" + Printable(inside) + "}", i);
    }
    // Onto the closing brace, which the loop's own step then passes.
    i = close;
  }
  if (events != nullptr) *events = std::move(parsed);
  return true;
}

// The push results are not looked at: a key that finds the queue full is dropped and the script
// goes on.
void deliver_script_event(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEventKind::kKey:
      push_key(static_cast<uint8_t>(event.value));
      break;
    case ScriptEventKind::kExtendedKey:
      push_extended_key(static_cast<uint8_t>(event.value));
      break;
    case ScriptEventKind::kMove:
      mouse_move_to(event.value, event.y);
      break;
    case ScriptEventKind::kPress:
      mouse_button_event(event.value, true);
      break;
    case ScriptEventKind::kRelease:
      mouse_button_event(event.value, false);
      break;
  }
}

}  // namespace dos
