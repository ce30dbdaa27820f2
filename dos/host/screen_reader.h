// --screen-reader: the transcript (dos/transcript.h) on standard output, as
// plain lines in UTF-8: no cursor addressing, no colours. Beside the window,
// headless, and in the terminal (whose front end then draws nothing).
#pragma once

namespace dos {

// Starts and stops the transcript on standard output.
void start_screen_reader_output();
void stop_screen_reader_output();

}  // namespace dos
