// The names that DOS and Windows give to devices. On the PC and on
// Windows, a file name whose stem is CON, PRN, AUX, NUL, COM1 to COM9 or
// LPT1 to LPT9 (any case, any extension) opens the device, not a file; a file
// of such a name made elsewhere cannot be copied to the board's machine.
#pragma once

namespace dos {

// Whether the file name NAME ("CON.APP", "nul", "Lpt1.x.APP"; no folder)
// names a device: its part before the first dot, less trailing blanks (which
// those systems drop), is one of the device names, in any case.
bool is_device_name(const char* name);

}  // namespace dos
