// The dumps of the machine's last state (--dump DIR), written when a run ends:
//   text.txt    the 25 console rows, row 1 first, trailing blanks removed,
//               each ended by LF;
//   text.attr   25 lines of 80 two-digit upper-case hex attribute bytes;
//   cursor.txt  the cursor as "column row", both from 1, and LF;
//   vga.png     the last frame shown in mode 13h, 320 x 200, 8-bit indexed,
//               the palette the DAC in force when dumped; absent when no
//               graphics frame was shown. A run that ends in mode 13h with
//               the mouse pointer shown has it drawn over the frame
//               (dos/shown_picture.h).
#pragma once
#include <string>

namespace dos {

// Creates dir when needed. False with errno set (the first failure) when a
// file cannot be written; the others are still written.
bool write_dumps(const std::string& dir);

}  // namespace dos
