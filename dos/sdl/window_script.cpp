// The key script in real time: events are delivered once the run's real
// clock reaches their arrival time.
#include "dos/sdl/window_script.h"

namespace dos {

bool parse_window_script(const std::string& text, WindowScript* script, std::string* error) {
  script->events.clear();
  script->next = 0;
  return text.empty() || parse_key_script(text, &script->events, error);
}

void feed_script(WindowScript* script, uint64_t now_ms) {
  while (script->next < script->events.size() &&
         script->events[script->next].arrival_ms <= now_ms)
    deliver_script_event(script->events[script->next++]);
}

uint64_t next_script_time(const WindowScript& script) {
  return script.next < script.events.size() ? script.events[script.next].arrival_ms
                                            : UINT64_MAX;
}

}  // namespace dos
