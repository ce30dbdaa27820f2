// The window parts use SDL only for its key codes, modifier bits and a few
// type names; Emscripten's own SDL headers have them (the scan codes are the
// USB usage numbers, as in SDL2).
#pragma once
#include <SDL/SDL.h>
