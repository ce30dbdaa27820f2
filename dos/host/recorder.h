// Frame recording (--record DIR): every frame shown in mode 13h as
// DIR/000001.png, 000002.png ... (8-bit indexed, the DAC as palette).
#pragma once
#include <string>

namespace dos {

// Creates the directory when needed; false with a reason.
bool recorder_prepare(const std::string& dir, std::string* reason);
// Starts recording into the prepared directory (numbering from 1).
void recorder_start(const std::string& dir);
void recorder_stop();

}  // namespace dos
