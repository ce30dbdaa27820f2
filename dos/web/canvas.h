// The page's keys: KeyboardEvent.code names the physical key, which the
// one key table (dos/host/physical_keys.h) then turns into a BIOS key, as the
// window does with SDL's scan codes.
#pragma once
#include "dos/host/physical_keys.h"

namespace dos {

// The USB usage of the keys the BIOS table knows, by their
// KeyboardEvent.code; 0 for others.
int usage_for_code(const char* code);

}  // namespace dos
