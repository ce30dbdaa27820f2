// The event cursor of the key script.
#include "dos/host/script_cursor.h"

namespace dos {

size_t ScriptCursor::deliver_due(uint64_t now_ms) {
  size_t delivered = 0;
  while (next_ < script_.size() && script_[next_].arrival_ms <= now_ms) {
    deliver_script_event(script_[next_++]);
    ++delivered;
  }
  return delivered;
}

uint64_t ScriptCursor::next_arrival_ms() const {
  return finished() ? UINT64_MAX : script_[next_].arrival_ms;
}

}  // namespace dos
