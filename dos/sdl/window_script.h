// The key script in the window: the same script as in the headless front
// end, its keys and mouse events arriving in real time beside the real
// keyboard and mouse ({wait MS} waits MS real milliseconds).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dos/key_script.h"

namespace dos {

struct WindowScript {
  std::vector<ScriptEvent> events;
  size_t next = 0;  // the first event not delivered yet
};

// Parses the script text (--keys, then --keys-file); false with the reason.
bool parse_window_script(const std::string& text, WindowScript* script, std::string* error);
// Delivers every event due by now_ms to the keyboard queue and the mouse driver.
void feed_script(WindowScript* script, uint64_t now_ms);
// When the next event is due; UINT64_MAX when none is left.
uint64_t next_script_time(const WindowScript& script);

}  // namespace dos
