// The program's window icon, kept for the window front end.
#include "dos/host/window_icon.h"

namespace dos {
namespace {

WindowIcon g_icon;

}  // namespace

void set_window_icon(const WindowIcon& icon) { g_icon = icon; }

const WindowIcon& window_icon() { return g_icon; }

}  // namespace dos
