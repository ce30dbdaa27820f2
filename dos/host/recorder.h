// Frame recording: every frame shown in mode 13h as DIR/000001.png,
// 000002.png ... (--record DIR: 8-bit indexed, the DAC as palette), and into
// one animated GIF (--gif FILE: the same pictures, each frame's delay from
// the machine's times).
#pragma once
#include <string>

namespace dos {

// Creates the directory when needed; false with a reason.
bool recorder_prepare(const std::string& dir, std::string* reason);
// Makes the GIF's temporary file beside path, which must be a regular file
// or a new name (dos/system/output_file.h); false with a reason.
bool recorder_prepare_gif(const std::string& path, std::string* reason);
// Starts recording into the prepared directory (numbering from 1; "" none)
// and the prepared GIF file.
void recorder_start(const std::string& dir);
// Ends the GIF at the machine time end_ms and renames it over its name.
// False with a reason when it could not be written; the name is then left
// as it was, and so it is when no frame was shown (*reason says so, and
// *nothing_shown is set).
bool recorder_finish_gif(double end_ms, std::string* reason, bool* nothing_shown);
// Stops recording; an unfinished GIF is abandoned (its temporary file removed).
void recorder_stop();

}  // namespace dos
