// The program's window icon, kept for the window front end.
#include "dos/host/window_icon.h"

namespace dos {
namespace {

WindowIcon g_icon;  // the program's (set_window_icon), read by the window

}  // namespace

void set_window_icon(const WindowIcon& icon) { g_icon = icon; }

const WindowIcon& window_icon() { return g_icon; }

}  // namespace dos
