// The window's option rows and its part of the run's settings. Linked into
// the programs (never into the window's module), so that the rows are there
// before the module opens.
#include <string>

#include "dos/host/front_end_registry.h"
#include "dos/front_end_settings/window_settings.h"

namespace dos {
namespace {

constexpr unsigned long kMaxScale = 16;
// The name the window's part is kept under, and the row that chooses it.
constexpr const char kWindow[] = "window";

const FrontEndOptionsRegistration kRows(&add_window_options, kWindow);

// Rows that fill the window's part as it is when they apply: the part is
// looked up each time, so that no row keeps a pointer into the settings.
ApplyOption WindowFlag(RunSettings* s, bool WindowSettings::*flag) {
  return [s, flag](const std::string&, std::string*) {
    window_settings(s).*flag = true;
    return true;
  };
}

ApplyOption WindowPath(RunSettings* s, const char* option, std::string WindowSettings::*path) {
  return [s, option, path](const std::string& value, std::string* error) {
    return path_option(option, &(window_settings(s).*path))(value, error);
  };
}

}  // namespace

WindowSettings& window_settings(RunSettings* settings) {
  return settings->front_end_settings.part<WindowSettings>(kWindow);
}

WindowSettings window_settings(const RunSettings& settings) {
  return settings.front_end_settings.get<WindowSettings>(kWindow);
}

void add_window_options(OptionTable* table, RunSettings* s) {
  table->add({"scale", "N", "window size as N times 320 x 240",
              [s](const std::string& value, std::string* error) {
                unsigned long scale = 0;
                if (!parse_whole_number(value, 1, kMaxScale, &scale)) {
                  *error = "bad scale '" + value + "': give 1 to " + std::to_string(kMaxScale);
                  return false;
                }
                window_settings(s).scale = static_cast<int>(scale);
                return true;
              },
              kWindow});
  table->add({"fullscreen", "", "start in full screen (Alt+Enter toggles)",
              WindowFlag(s, &WindowSettings::fullscreen), kWindow});
  table->add({"integer-scaling", "", "scale the window's picture by whole multiples only",
              WindowFlag(s, &WindowSettings::integer_scaling), kWindow},
             kFitsPage);
  table->add({"font", "PSF", "console font of the window (a PSF file)",
              WindowPath(s, "font", &WindowSettings::font_path), kWindow});
  table->add({"vsync", "MODE",
              "auto (when the display tells its rate), on or off: present on its vertical blank",
              [s](const std::string& value, std::string* error) {
                if (value == "auto")
                  window_settings(s).vsync = VsyncSetting::kAuto;
                else if (value == "on")
                  window_settings(s).vsync = VsyncSetting::kOn;
                else if (value == "off")
                  window_settings(s).vsync = VsyncSetting::kOff;
                else {
                  *error = "bad vsync '" + value + "': give auto, on or off";
                  return false;
                }
                return true;
              },
              kWindow});
  table->add({"screenshot-dir", "DIR", "where PrintScreen and Ctrl+Alt+F5 save (default: here)",
              WindowPath(s, "screenshot-dir", &WindowSettings::screenshot_dir), kWindow});
  table->add({"close-at-end", "", "close the window at the end, not at a key (scripted runs)",
              WindowFlag(s, &WindowSettings::close_at_end), kWindow});
}

}  // namespace dos
