// The page's keys: KeyboardEvent.code names the physical key, which the
// window's one key table then turns into a BIOS key, as SDL's scan codes do
// in the window.
#pragma once
#include "dos/sdl/window_parts.h"

namespace dos {

// The scan code (USB usage, as SDL numbers them) of the keys the BIOS table
// knows, by their KeyboardEvent.code; SDL_SCANCODE_UNKNOWN for others.
SDL_Scancode scancode_for_code(const char* code);

}  // namespace dos
