// The run's settings, as the host's option rows fill them. Each front end
// reads its own part (the window its WindowSettings) and is handed the key
// script already parsed.
#pragma once
#include <string>
#include <vector>

#include "dos/far_heap.h"
#include "dos/key_script.h"

namespace dos {

inline constexpr double kDefaultRefreshHz = 70;
// --refresh: 0 (unpaced), or a display refresh within this range.
inline constexpr double kMinRefreshHz = 1;
inline constexpr double kMaxRefreshHz = 1000;
// A key file larger than this is refused (scripts are a few KB).
inline constexpr size_t kMaxKeyFileBytes = 1u << 20;

// --vsync: presents on the display's vertical blank when it tells its rate
// (auto), always (on), or on the program's own clock (off).
enum class VsyncSetting { kAuto, kOn, kOff };

struct WindowSettings {
  int scale = 0;               // --scale N; 0: the default size
  bool fullscreen = false;     // --fullscreen
  bool integer_scaling = false;  // --integer-scaling
  std::string font_path;       // --font PSF; "": the default console font
  VsyncSetting vsync = VsyncSetting::kAuto;  // --vsync auto|on|off
  std::string screenshot_dir;  // --screenshot-dir DIR; "": the current directory
  bool close_at_end = false;   // --close-at-end: no waiting for a key on the last screen
  std::string title;           // the program's window title; "": the application's
};

struct TerminalSettings {
  std::string graphics;        // --terminal-graphics: sixel, kitty, symbols; "": ask the terminal
};

// One part of the key script: --keys text, or a --keys-file.
struct KeySource {
  std::string text;  // --keys
  std::string file;  // --keys-file ("" for --keys)
};

struct RunSettings {
  std::string front_end = "window";  // --headless, --window, --terminal (each front end's row)
  bool front_end_given = false;      // one of them was given: no falling back to another
  std::vector<KeySource> keys;       // --keys and --keys-file, in command-line order
  std::string machine = "auto";      // --machine
  unsigned long heap_kb = kDefaultHeapBytes / 1024;  // --heap
  unsigned long fail_allocation = 0;  // --fail-alloc N (tests): the N-th farmalloc fails
  double refresh_hz = kDefaultRefreshHz;  // --refresh; 0 unpaced
  std::string dump_dir, record_dir, trace_file, data_dir;  // --dump --record --trace --data-dir
  std::string gif_file;              // --gif FILE
  WindowSettings window;
  TerminalSettings terminal;
};

// What every front end is given when it is made.
struct FrontEndStart {
  KeyScript script;                        // parsed once, by the host
  double refresh_hz = kDefaultRefreshHz;   // 0: unpaced
};

}  // namespace dos
