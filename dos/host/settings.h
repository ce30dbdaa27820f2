// The run's settings, as the host's option rows fill them. Each front end
// reads its own part, which its own rows fill (the window's WindowSettings,
// dos/front_end_settings/window_settings.h), and is handed the key script already parsed.
#pragma once
#include <any>
#include <map>
#include <string>
#include <vector>

#include "dos/far_heap.h"
#include "dos/host/key_script.h"

namespace dos {

inline constexpr double kDefaultRefreshHz = 70;
// --refresh: 0 (unpaced), or a display refresh within this range.
inline constexpr double kMinRefreshHz = 1;
inline constexpr double kMaxRefreshHz = 1000;
// A key file larger than this is refused (scripts are a few KB).
inline constexpr size_t kMaxKeyFileBytes = 1u << 20;

// The settings of front ends that bring their own option rows
// (FrontEndFactory::add_options, FrontEndOptionsRegistration), each under
// its front end's name: its rows fill its part, its make reads it. The
// host's files name none of them.
class FrontEndSettings {
 public:
  // The part NAME, made with its defaults on first use.
  template <class Part>
  Part& part(const std::string& name) {
    std::any& held = parts_[name];
    if (!held.has_value()) held = Part{};
    return std::any_cast<Part&>(held);
  }
  // The part NAME as its rows left it, or the defaults when none ran.
  template <class Part>
  Part get(const std::string& name) const {
    auto it = parts_.find(name);
    const Part* part = it == parts_.end() ? nullptr : std::any_cast<Part>(&it->second);
    return part != nullptr ? *part : Part{};
  }

 private:
  std::map<std::string, std::any> parts_;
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
  unsigned long fail_allocation = 0;      // --fail-alloc N (tests): the N-th farmalloc fails
  double refresh_hz = kDefaultRefreshHz;  // --refresh; 0 unpaced
  std::string dump_dir, record_dir, trace_file, data_dir;  // --dump --record --trace --data-dir
  std::string gif_file;                                    // --gif FILE
  bool screen_reader = false;  // --screen-reader: the transcript on standard output
  // The program's --keep 1, --no-keep 0; -1: what was typed is kept,
  // except headless (scripts and tests leave no state)
  int keep = -1;
  FrontEndSettings front_end_settings;  // the front ends' own, filled by their rows
};

struct FrontEndMade;

// What every front end is given when it is made.
struct FrontEndStart {
  KeyScript script;                       // parsed once, by the host
  double refresh_hz = kDefaultRefreshHz;  // 0: unpaced
  // Where report_no_display() and report_no_terminal() leave why the front
  // end did not start (dos/host/front_end_registry.h), while it is being made only;
  // null when the host is not asking.
  FrontEndMade* made = nullptr;
};

}  // namespace dos
