// The one event cursor over a parsed key script: every front end asks it to
// deliver what is due at its own clock (machine time headless, real time in
// the window), so a key that has not arrived is not waiting in the queue.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/host/key_script.h"

namespace dos {

class ScriptCursor {
 public:
  ScriptCursor() = default;
  explicit ScriptCursor(KeyScript script) : script_(std::move(script)) {}

  // Delivers, in order, every event whose arrival is at or before now_ms
  // (keys to the keyboard queue, mouse events to the driver); how many.
  size_t deliver_due(uint64_t now_ms);
  // No event is left.
  bool finished() const { return next_ >= script_.size(); }
  // Arrival of the next event; UINT64_MAX when none is left.
  uint64_t next_arrival_ms() const;

 private:
  KeyScript script_;
  size_t next_ = 0;  // the first event not delivered yet
};

}  // namespace dos
