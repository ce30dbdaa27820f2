// The window's own settings and option rows (--scale, --fullscreen, --font,
// --vsync, ...). SDL-free and linked into every program, also where the
// window itself is a module opened later or not built at all: the rows are
// known before the module opens, and a settings file's window lines stay
// valid in a build without the window. The page's canvas honours
// --integer-scaling too.
#pragma once
#include <string>

#include "dos/host/options.h"
#include "dos/host/settings.h"

namespace dos {

// --vsync: presents on the display's vertical blank when it tells its rate
// (auto), always (on), or on the program's own clock (off).
enum class VsyncSetting { kAuto, kOn, kOff };

struct WindowSettings {
  int scale = 0;                             // --scale N; 0: the default size
  bool fullscreen = false;                   // --fullscreen
  bool integer_scaling = false;              // --integer-scaling
  std::string font_path;                     // --font PSF; "": the default console font
  VsyncSetting vsync = VsyncSetting::kAuto;  // --vsync auto|on|off
  std::string screenshot_dir;                // --screenshot-dir DIR; "": the current directory
  bool close_at_end = false;  // --close-at-end: no waiting for a key on the last screen
  std::string title;          // the program's window title; "": the application's
};

// The window's part of the run's settings, for its rows and for a program
// that sets the title.
WindowSettings& window_settings(RunSettings* settings);
// The same as the rows left it, or the defaults when none ran.
WindowSettings window_settings(const RunSettings& settings);

// The window's rows, registered with the host (front_end_registry.h) by its source.
void add_window_options(OptionTable* table, RunSettings* settings);

}  // namespace dos
