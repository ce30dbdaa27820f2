// BIOS-style keyboard queue. An ordinary key is its character code (1..255);
// an extended key is the byte 0 followed by its scan code. Front ends push
// keys; the program reads them with kbhit and getch.
//
// Overflow rule: a key that does not fit is dropped whole (an extended key
// takes two places and is pushed both or neither), as the BIOS drops a key it
// has no room for.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/bios_keys.h"

namespace dos {

inline constexpr std::size_t kKeyQueueCapacity = 4096;

// Nonzero when a key is waiting; consumes nothing. When the queue is empty it
// first lets the front end poll (which may deliver keys or move time).
int kbhit();
// Returns the next code, waiting for the front end to deliver one when the
// queue is empty. An extended key yields 0 on one call and its scan code on
// the next. Traced as "key CODE".
int getch();

// For front ends and tests.
bool push_key(uint8_t code);           // false when dropped
bool push_extended_key(uint8_t scan);  // 0 then scan; false when dropped
// An ordinary key as push_key, an extended one as push_extended_key, none
// as nothing (true).
bool push_bios_key(const BiosKey& key);
bool key_waiting();              // queue not empty; no polling
std::size_t key_queue_length();  // codes waiting
void clear_key_queue();

}  // namespace dos
