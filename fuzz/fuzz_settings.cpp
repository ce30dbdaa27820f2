// Fuzz target: the settings file, read through the host's option rows. Any
// bytes are either applied, every value then within its row's range, or
// refused with "PATH:LINE: reason" naming a line of the file; the actions of
// one run are never applied from it, and no message holds a control
// character or a byte that is not text, whatever the file held.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/front_end_settings/door_settings.h"
#include "dos/far_heap.h"
#include "dos/host/run.h"
#include "dos/host/settings_file.h"
#include "dos/front_end_settings/window_settings.h"
#include "dos/front_end_settings/terminal_settings.h"
#include "fuzz/fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_settings: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Whether text is safe to print on a terminal: no C0 control or DEL, and
// beyond ASCII only UTF-8 sequences of characters after the C1 controls.
bool Printable(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte < 0x80) continue;
    size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size()) return false;
    if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length - 1;
  }
  return true;
}

size_t LineCount(const uint8_t* data, size_t size) {
  size_t lines = 1;
  for (size_t i = 0; i + 1 < size; ++i) lines += data[i] == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SetUpMachine(), true);
  (void)ready;
  const std::string path = fuzz::WriteInputFile(data, size);
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_window_options(&table, &settings);
  dos::add_terminal_options(&table, &settings);
  dos::add_door_options(&table, &settings);
  std::string error;
  if (!dos::apply_settings_file(path, table, &error)) {
    const std::string head = path + ":";
    if (error.compare(0, head.size(), head) != 0) Fail("error without the file's name", error);
    const unsigned long line = std::strtoul(error.c_str() + head.size(), nullptr, 10);
    if (line < 1 || line > LineCount(data, size)) Fail("error names no line of the file", error);
    if (!Printable(error)) Fail("error holds what a terminal would obey", error);
    return 0;
  }
  // A value either stayed the default or is one its row takes.
  const dos::RunSettings defaults;
  if (!settings.keys.empty()) Fail("a key script came from the settings file", "");
  const int scale = dos::window_settings(settings).scale;
  if (scale != dos::window_settings(defaults).scale && (scale < 1 || scale > 16))
    Fail("scale out of range", std::to_string(scale));
  if (settings.heap_kb < 1 || settings.heap_kb > dos::kMaxHeapBytes / 1024)
    Fail("heap out of range", std::to_string(settings.heap_kb));
  if (settings.refresh_hz < 0 || settings.refresh_hz > 1000) Fail("refresh out of range", "");
  // A drop file is one caller's: never the settings file's.
  if (dos::door_run(settings) || !dos::door_settings(settings).drop_file.empty())
    Fail("a door came from the settings file", "");
  const int idle = dos::door_settings(settings).idle_minutes;
  if (idle < 1 || idle > 24 * 60) Fail("idle limit out of range", std::to_string(idle));
  return 0;
}
