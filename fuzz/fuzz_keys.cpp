// Fuzz target: the key script parser. Any text either parses into events
// whose values are in range and whose arrival times never go back, or fails
// with a line naming a place inside the text. Parsed events written back
// as a canonical script parse into the very same events, and delivering them
// to the keyboard queue and the mouse driver is safe.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/host/key_script.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_keys: %s: %s\n", what, detail.c_str());
  std::abort();
}

bool InRange(const dos::ScriptEvent& e) {
  switch (e.kind) {
    case dos::ScriptEventKind::kKey: return e.value >= 1 && e.value <= 255;
    case dos::ScriptEventKind::kExtendedKey: return e.value >= 0 && e.value <= 255;
    case dos::ScriptEventKind::kMove:
      return e.value >= -32768 && e.value <= 32767 && e.y >= -32768 && e.y <= 32767;
    case dos::ScriptEventKind::kPress:
    case dos::ScriptEventKind::kRelease: return e.value == 0 || e.value == 1;
  }
  return false;
}

constexpr uint64_t kLongestWait = 1000000000;

// The events as a script in the canonical spelling.
std::string Canonical(const std::vector<dos::ScriptEvent>& events) {
  std::string script;
  uint64_t time = 0;
  for (const dos::ScriptEvent& e : events) {
    while (e.arrival_ms != time) {  // one wait is at most kLongestWait
      uint64_t step = std::min(e.arrival_ms - time, kLongestWait);
      script += "{wait " + std::to_string(step) + "}";
      time += step;
    }
    switch (e.kind) {
      case dos::ScriptEventKind::kKey: script += "{Key " + std::to_string(e.value) + "}"; break;
      case dos::ScriptEventKind::kExtendedKey:
        script += "{Ext " + std::to_string(e.value) + "}";
        break;
      case dos::ScriptEventKind::kMove:
        script += "{Move " + std::to_string(e.value) + " " + std::to_string(e.y) + "}";
        break;
      case dos::ScriptEventKind::kPress: script += e.value == 0 ? "{Press L}" : "{Press R}"; break;
      case dos::ScriptEventKind::kRelease:
        script += e.value == 0 ? "{Release L}" : "{Release R}";
        break;
    }
  }
  return script;
}

bool Same(const dos::ScriptEvent& a, const dos::ScriptEvent& b) {
  return a.arrival_ms == b.arrival_ms && a.kind == b.kind && a.value == b.value &&
         (a.kind != dos::ScriptEventKind::kMove || a.y == b.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<dos::ScriptEvent> events;
  std::string error;
  const bool ok = dos::parse_key_script(text, &events, &error);
  if (ok != dos::parse_key_script(text, nullptr, nullptr))
    Fail("result depends on out-params", text);

  if (!ok) {
    const std::string head = "key script: ";
    const std::string mark = " at character ";
    size_t at = error.rfind(mark);
    if (error.compare(0, head.size(), head) != 0 || at == std::string::npos)
      Fail("error line without its place", error);
    unsigned long place = std::strtoul(error.c_str() + at + mark.size(), nullptr, 10);
    if (place < 1 || place > size) Fail("error place outside the text", error);
    // The error quotes the item as written, so it may hold any byte of the
    // script, line ends included; only its frame is checked.
    return 0;
  }

  uint64_t last = 0;
  for (const dos::ScriptEvent& e : events) {
    if (!InRange(e)) Fail("event out of range", std::to_string(e.value));
    if (e.arrival_ms < last) Fail("arrival time went back", std::to_string(e.arrival_ms));
    last = e.arrival_ms;
  }

  std::vector<dos::ScriptEvent> again;
  std::string canonical = Canonical(events);
  if (!dos::parse_key_script(canonical, &again, &error)) Fail("canonical script refused", error);
  if (again.size() != events.size()) Fail("canonical script changed the count", canonical);
  for (size_t i = 0; i < events.size(); ++i)
    if (!Same(events[i], again[i])) Fail("canonical script changed an event", canonical);

  for (const dos::ScriptEvent& e : events) {
    dos::deliver_script_event(e);
    if (dos::key_queue_length() > dos::kKeyQueueCapacity) Fail("key queue overflowed", text);
  }
  dos::clear_key_queue();
  return 0;
}
