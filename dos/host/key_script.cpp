// The key script parser.
#include "dos/host/key_script.h"

#include <cstdio>

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "dos/bios_keys.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"

namespace dos {
namespace {

constexpr uint64_t kMaxWaitMs = 1000000000ull;  // a wait longer than 11 days is a typo

// Where a fault stands: "at character N" in --keys text, "at line L,
// character C" in a file.
std::string Place(const std::string& text, size_t at, bool in_file) {
  // Positions are counted from 0 in the code and from 1 in messages.
  if (!in_file) return "at character " + std::to_string(at + 1);
  size_t line = 1, line_start = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return "at line " + std::to_string(line) + ", character " + std::to_string(at - line_start + 1);
}

// Splits the text inside braces at blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      // The test for an empty word makes a run of blanks count as one and drops leading ones: "
      // Key  13" gives "Key" and "13".
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no blank after it to push it out.
  if (!word.empty()) words.push_back(word);
  return words;
}

// Compares the whole word, not a prefix.
bool Is(const std::string& word, const char* name) { return strcasecmp(word.c_str(), name) == 0; }

// A decimal number within lo..hi (an optional '-' only where lo < 0).
bool Number(const std::string& word, long long lo, long long hi, long long* value) {
  size_t i = 0;
  bool negative = false;
  // Where lo is 0 or more, a '-' is left in place and fails the digit test below.
  if (lo < 0 && i < word.size() && word[i] == '-') {
    negative = true;
    ++i;
  }
  // Refuses an empty word and a lone '-'. At most 12 digits, leading zeros included, keep v below
  // 10^12, so the sum cannot overflow a long long before the range is tested.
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
  // The length must be exactly the prefix and one more character, so "Ctrl+C" passes and gives 2,
  // while "Ctrl+Bksp" is not taken for a letter.
  if (word.size() != n + 1 || strncasecmp(word.c_str(), prefix, n) != 0) return -1;
  unsigned char c = static_cast<unsigned char>(word[n]);
  return std::isalpha(c) ? std::toupper(c) - 'A' : -1;
}

// Tells the caller what was filled in: the event for kEvent, the wait for kWait. The other two
// choose the wording of the error.
enum class Outcome { kEvent, kWait, kUnknown, kBadNumber };

// One braced item (without its braces).
Outcome Item(const std::string& inside, ScriptEvent* event, uint64_t* wait) {
  std::vector<std::string> words = Words(inside);
  // "{}" and braces around blanks alone end here, so words[0] exists below and has at least one
  // character.
  if (words.empty()) return Outcome::kUnknown;
  const std::string& head = words[0];
  long long a = 0, b = 0;
  // Leaves arrival_ms alone; the caller has already set it.
  auto set = [&](ScriptEventKind kind, int value, int y = 0) {
    event->kind = kind;
    event->value = value;
    event->y = y;
    return Outcome::kEvent;
  };
  // These names are complete by themselves. With a further word, as in {Enter 2}, the item drops
  // through to kUnknown.
  if (words.size() == 1) {
    for (const NamedKey& key : kNamedKeys)
      if (Is(head, key.name))
        return set(key.extended ? ScriptEventKind::kExtendedKey : ScriptEventKind::kKey, key.code);
    // At most two characters may follow the F. A lone "F" hands Number an empty word, which it
    // refuses, and the search goes on.
    if ((head[0] == 'F' || head[0] == 'f') && head.size() <= 3) {
      long long n = 0;
      if (Number(head.substr(1), 1, 10, &n))
        return set(ScriptEventKind::kExtendedKey, function_key_scan(static_cast<int>(n)));
    }
    if (int letter = Letter(head, "Ctrl+"); letter >= 0)
      return set(ScriptEventKind::kKey, ctrl_letter_code(letter));
    if (int letter = Letter(head, "Alt+"); letter >= 0)
      return set(ScriptEventKind::kExtendedKey, kLetterScan[letter]);
  }
  bool one_argument = words.size() == 2;
  if (Is(head, "Key") || Is(head, "Ext") || Is(head, "wait")) {
    // A missing or surplus argument is reported as a bad number too, so {Key} and {Key 1 2} give
    // the same kind of error.
    if (!one_argument) return Outcome::kBadNumber;
    if (Is(head, "Key")) {
      // Starts at 1 where Ext starts at 0, in line with the refusal of a zero byte in plain script
      // text.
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
    // The word count is tested first, so that words[1] and words[2] are read only when they exist.
    // The range is that of a signed 16-bit number.
    if (words.size() != 3 || !Number(words[1], -32768, 32767, &a) ||
        !Number(words[2], -32768, 32767, &b))
      return Outcome::kBadNumber;
    return set(ScriptEventKind::kMove, static_cast<int>(a), static_cast<int>(b));
  }
  if ((Is(head, "Press") || Is(head, "Release")) && one_argument) {
    int button = Is(words[1], "L")   ? mouse::kLeftButton
                 : Is(words[1], "R") ? mouse::kRightButton
                                     : -1;
    // A button other than L or R is an unknown key, not a bad number.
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
      // Room for the backslash, the x, two digits and the ending zero. The loop reads unsigned
      // bytes, so two digits are enough: a line feed shows as \x0A.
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
  // The script is built aside and then replaces *events, which keeps its old contents on failure.
  KeyScript parsed;
  uint64_t clock = 0;
  if (!append_key_script(text, "", &parsed, &clock, error)) return false;
  if (events != nullptr) *events = std::move(parsed);
  return true;
}

bool append_key_script(const std::string& text, const std::string& file, KeyScript* script,
                       uint64_t* clock_ms, std::string* error) {
  // Events and clock are worked out in locals and handed over at the end, so a fault anywhere in
  // the text leaves *script and *clock_ms as they were.
  KeyScript parsed;
  uint64_t arrival = *clock_ms;
  auto fail = [&](const std::string& what, size_t at) {
    if (error != nullptr)
      *error = (file.empty() ? "key script: " : "key script " + file + ": ") + what + " " +
               Place(text, at, !file.empty());
    return false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // This holds outside braces only. Inside them a line break is no blank: it stays part of the
    // word, and the item is refused.
    if (c == '\r' || c == '\n') continue;
    if (c != '{') {
      if (c == 0) return fail("character 0 cannot be typed (use {Ext N})", i);
      parsed.push_back(ScriptEvent{arrival, ScriptEventKind::kKey, c, 0});
      continue;
    }
    // Must come before the search for a closing brace. "{{Enter}" types the seven characters
    // "{Enter}", since after the pair the rest is plain text and a '}' by itself types itself.
    if (i + 1 < text.size() && text[i + 1] == '{') {
      parsed.push_back(ScriptEvent{arrival, ScriptEventKind::kKey, '{', 0});
      ++i;
      continue;
    }
    size_t close = text.find('}', i + 1);
    size_t brace = text.find('{', i + 1);
    // A second '{' before the next '}' means that the first was never closed. In "{Enter {Tab}"
    // the error points at the first brace.
    if (close == std::string::npos || (brace != std::string::npos && brace < close))
      return fail("unclosed {", i);
    std::string inside = text.substr(i + 1, close - i - 1);
    ScriptEvent event{arrival, ScriptEventKind::kKey, 0, 0};
    uint64_t wait = 0;
    switch (Item(inside, &event, &wait)) {
      case Outcome::kEvent: parsed.push_back(event); break;
      // A wait makes no event; it moves the arrival of all that follows. From clock 0, "{wait
      // 500}a{wait 250}b" gives a at 500 and b at 750.
      case Outcome::kWait: arrival += wait; break;
      case Outcome::kUnknown: return fail("unknown key {" + Printable(inside) + "}", i);
      case Outcome::kBadNumber: return fail("bad number in {" + Printable(inside) + "}", i);
    }
    // Stops on the closing brace; the loop's own step then moves past it.
    i = close;
  }
  script->insert(script->end(), parsed.begin(), parsed.end());
  *clock_ms = arrival;
  return true;
}

// Looks at no clock: arrival_ms is ignored here, so the caller must choose the moment.
void deliver_script_event(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEventKind::kKey: push_key(static_cast<uint8_t>(event.value)); break;
    case ScriptEventKind::kExtendedKey: push_extended_key(static_cast<uint8_t>(event.value)); break;
    case ScriptEventKind::kMove: mouse_move_to(event.value, event.y); break;
    case ScriptEventKind::kPress: mouse_button_event(event.value, true); break;
    case ScriptEventKind::kRelease: mouse_button_event(event.value, false); break;
  }
}

}  // namespace dos
