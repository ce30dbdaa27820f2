// The mouse driver (int 33h) of the machine.
#include "dos/mouse_driver.h"

namespace dos {
void int33(MouseRegisters*) {}
void mouse_move_to(int, int) {}
void mouse_button_event(int, bool) {}
bool mouse_pointer_shown() { return false; }
int mouse_x() { return 0; }
int mouse_y() { return 0; }
void mouse_driver_reset_state() {}
}  // namespace dos
