// The command line and the run: options, machine set-up and the front end.
// Built with the front ends (it chooses one), so the machine library links
// without them.
#include "dos/run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "dos/console.h"
#include "dos/cpu_probe.h"
#include "dos/far_heap.h"
#include "dos/files.h"
#include "dos/front_end.h"
#include "dos/headless/headless.h"
#include "dos/key_script.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/run_ending.h"
#include "dos/trace.h"
#include "dos/vga.h"
#include "dos/window.h"

#ifndef ZENTAR_VERSION_TEXT
// A build may define its own text, but it must be a string literal: run() joins it to "zentar " by
// literal concatenation.
#define ZENTAR_VERSION_TEXT "1.0.0"
#endif

namespace dos {
namespace {

// Rounded down, so that an accepted size times 1024 cannot exceed kMaxHeapBytes.
constexpr unsigned long kMaxHeapKb = kMaxHeapBytes / 1024;
// The message for a bad --refresh spells this limit out as 1000, so the two change together.
constexpr double kMaxRefreshHz = 1000;
constexpr long kMaxScale = 16;

// The defaults quoted here (560 KB, 70 Hz) repeat the initial values in Options and must be kept
// equal to them by hand.
const char kUsage[] =
    "Usage: zentar [OPTION]...\n"
    "Fill in the ZENTAR-NET membership application on an emulated PC.\n"
    "\n"
    "  --headless         run without a window; keys come from the key script\n"
    "  --keys SCRIPT      type this key script (see below)\n"
    "  --keys-file FILE   type the key script in FILE (after --keys)\n"
    "  --machine NAME     auto (the host), 8086, 286, 386, 386sx, 486 or 486sx\n"
    "  --heap KB          size of the far heap in KB (default 560)\n"
    "  --refresh HZ       display refresh that pacing follows (default 70; 0 unpaced)\n"
    "  --dump DIR         write text.txt, text.attr, cursor.txt, vga.png when the run ends\n"
    "  --record DIR       write every shown frame as DIR/000001.png, ...\n"
    "  --trace FILE       write one line per machine event\n"
    "  --data-dir DIR     look for the data files here after the current directory\n"
    "  --scale N          window size as N times 320 x 240\n"
    "  --fullscreen       start in full screen (Alt+Enter toggles)\n"
    "  --integer-scaling  scale the window's picture by whole multiples only\n"
    "  --font PSF         console font of the window (a PSF file)\n"
    "  --fail-alloc N     make the N-th far-heap allocation fail (for tests)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Key script: characters type themselves; {Enter} {Esc} {Bksp} {Tab} {Up} {Down}\n"
    "{Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12} {Ctrl+X}\n"
    "{Alt+X} {Ctrl+Bksp} {{ {Key N} {Ext N} {wait MS} {Move X Y} {Press L|R}\n"
    "{Release L|R}.\n"
    "\n"
    "Exit status: 0 normal end, 1 fatal error or refused machine, 2 bad command\n"
    "line or no display, 3 the headless key script ran out.\n";

// A whole decimal number within lo..hi.
bool WholeNumber(const std::string& text, unsigned long lo, unsigned long hi, unsigned long* value) {
  // The length is checked before any arithmetic: twelve digits fit a 64-bit unsigned long, so v
  // cannot wrap there. Leading zeros count towards the twelve.
  if (text.empty() || text.size() > 12) return false;
  unsigned long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

// Accepts plain decimals within lo..hi and leaves *value alone on failure. The character test
// comes before strtod because strtod would also take signs, exponents, hexadecimal, "inf" and
// "nan".
bool RealNumber(const std::string& text, double lo, double hi, double* value) {
  if (text.empty() || text.size() > 16) return false;
  for (char c : text)
    if ((c < '0' || c > '9') && c != '.') return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // The end pointer catches what the character test lets through: "1.2.3" stops at the second
  // point, and "." alone converts nothing.
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool ReadWholeFile(const std::string& path, std::string* text, std::string* reason) {
  std::error_code ec;
  // Opening a directory as a stream can succeed on some systems and fail only when read, so it is
  // refused by name first.
  if (std::filesystem::is_directory(path, ec)) {
    *reason = std::strerror(EISDIR);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *reason = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  std::stringstream s;
  // An empty file makes this insertion set the fail bit of s, not of in, so it still counts as
  // read and gives an empty text.
  s << in.rdbuf();
  if (in.bad()) {
    *reason = "read error";
    return false;
  }
  *text = s.str();
  return true;
}

// Hands back the exit status so that run() can report and return in one statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "zentar: %s\nTry 'zentar --help'.\n", message.c_str());
  return kExitUsage;
}

}  // namespace

const char* usage_text() { return kUsage; }

// Collects everything in a local Options and copies it out only for kRun, so *options is unchanged
// after an error, --help or --version. Arguments are taken left to right and the first fault ends
// the parse.
CommandLine parse_command_line(int argc, char** argv, Options* options, std::string* error) {
  Options o;
  std::string keys_file;
  bool have_keys_file = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] != nullptr ? argv[i] : "";
    std::string value;
    bool inline_value = false;
    if (arg.rfind("--", 0) == 0) {
      // Only the first '=' splits: "--keys=a=b" gives the option "--keys" and the value "a=b".
      std::string::size_type eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inline_value = true;
      }
    }
    auto flag = [&](bool* target) {
      if (inline_value) {
        *error = "option '" + arg + "' takes no value";
        return false;
      }
      *target = true;
      return true;
    };
    // Fetches the option's value, either the inline one or the next argument. The next argument is
    // taken as it stands, even if it looks like an option: "--dump --headless" names a directory
    // "--headless".
    auto take = [&]() {
      // An inline value may be empty here; options that cannot use an empty one refuse it
      // themselves.
      if (inline_value) return true;
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        *error = "option '" + arg + "' needs a value";
        return false;
      }
      // Advancing i keeps the loop from reading the value again as an option.
      value = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "--version") {
      if (inline_value) {
        *error = "option '" + arg + "' takes no value";
        return CommandLine::kError;
      }
      // Returns at once, so later arguments are not checked, while a fault before this one has
      // already won.
      return arg == "--help" ? CommandLine::kHelp : CommandLine::kVersion;
    }
    if (arg == "--headless") {
      if (!flag(&o.headless)) return CommandLine::kError;
    } else if (arg == "--fullscreen") {
      if (!flag(&o.fullscreen)) return CommandLine::kError;
    } else if (arg == "--integer-scaling") {
      if (!flag(&o.integer_scaling)) return CommandLine::kError;
    } else if (arg == "--keys") {
      if (!take()) return CommandLine::kError;
      // Repeated --keys options add up; for --keys-file the last one given wins.
      o.keys += value;
    } else if (arg == "--keys-file") {
      if (!take()) return CommandLine::kError;
      keys_file = value;
      have_keys_file = true;
    } else if (arg == "--machine") {
      if (!take()) return CommandLine::kError;
      // Only the name is checked here; run() parses it again to get the profile.
      if (!parse_machine_profile(value.c_str(), nullptr)) {
        *error = "unknown machine '" + value + "' (auto, 8086, 286, 386, 386sx, 486, 486sx)";
        return CommandLine::kError;
      }
      o.machine = value;
    } else if (arg == "--heap") {
      if (!take()) return CommandLine::kError;
      if (!WholeNumber(value, 1, kMaxHeapKb, &o.heap_kb)) {
        *error = "bad heap size '" + value + "': give 1 to " + std::to_string(kMaxHeapKb) + " KB";
        return CommandLine::kError;
      }
    } else if (arg == "--fail-alloc") {
      if (!take()) return CommandLine::kError;
      // 0 is accepted and is the same as leaving the option out.
      if (!WholeNumber(value, 0, 999999999, &o.fail_allocation)) {
        *error = "bad allocation number '" + value + "'";
        return CommandLine::kError;
      }
    } else if (arg == "--refresh") {
      if (!take()) return CommandLine::kError;
      if (!RealNumber(value, 0, kMaxRefreshHz, &o.refresh_hz)) {
        *error = "bad refresh rate '" + value + "': give 0 (unpaced) to 1000 Hz";
        return CommandLine::kError;
      }
    } else if (arg == "--scale") {
      if (!take()) return CommandLine::kError;
      // WholeNumber needs an unsigned long while Options::scale is an int; the range check makes
      // the later cast lossless.
      unsigned long scale = 0;
      if (!WholeNumber(value, 1, kMaxScale, &scale)) {
        *error = "bad scale '" + value + "': give 1 to " + std::to_string(kMaxScale);
        return CommandLine::kError;
      }
      o.scale = static_cast<int>(scale);
    } else if (arg == "--dump" || arg == "--record" || arg == "--trace" || arg == "--data-dir" ||
               arg == "--font") {
      if (!take()) return CommandLine::kError;
      // An empty string in these fields means the option was not given, so an explicit empty value
      // has to be refused rather than silently ignored.
      if (value.empty()) {
        *error = "option '" + arg + "' needs a value";
        return CommandLine::kError;
      }
      std::string* target = arg == "--dump"       ? &o.dump_dir
                            : arg == "--record"   ? &o.record_dir
                            : arg == "--trace"    ? &o.trace_file
                            : arg == "--data-dir" ? &o.data_dir
                                                  : &o.font_path;
      *target = value;
    } else if (arg.rfind("-", 0) == 0) {
      *error = "unknown option '" + arg + "'";
      return CommandLine::kError;
    } else {
      *error = "unexpected argument '" + arg + "'";
      return CommandLine::kError;
    }
  }
  // Read after the loop, so the file's text follows every --keys wherever the options stood:
  // "--keys-file F --keys ab" types "ab" and then F.
  if (have_keys_file) {
    std::string text, reason;
    if (!ReadWholeFile(keys_file, &text, &reason)) {
      *error = "cannot read key file '" + keys_file + "': " + reason;
      return CommandLine::kError;
    }
    o.keys += text;
  }
  std::string script_error;
  // Checks the joined script as a whole, since a brace opened in --keys could be closed by the
  // file's text.
  if (!parse_key_script(o.keys, nullptr, &script_error)) {
    *error = script_error;
    return CommandLine::kError;
  }
  *options = o;
  return CommandLine::kRun;
}

// Parses, builds the front end, resets the machine, applies the settings, then runs the program.
// Failures before the front end is installed return directly without end_run, so they must undo by
// themselves what was already opened.
int run(int argc, char** argv, void (*program)()) {
  Options options;
  std::string error;
  switch (parse_command_line(argc, argv, &options, &error)) {
    case CommandLine::kHelp:
      std::fputs(kUsage, stdout);
      std::fflush(stdout);
      return kExitNormal;
    case CommandLine::kVersion:
      std::puts("zentar " ZENTAR_VERSION_TEXT);
      std::fflush(stdout);
      return kExitNormal;
    case CommandLine::kError:
      return UsageError(error);
    case CommandLine::kRun:
      break;
  }

  std::unique_ptr<FrontEnd> front;
  if (options.headless) {
    std::vector<ScriptEvent> script;
    // The same text passed the check in parse_command_line, so no error string is asked for.
    parse_key_script(options.keys, &script, nullptr);
    front = make_headless_front_end(std::move(script), options.refresh_hz, true);
  } else {
    front = make_window_front_end(options);
    // Nothing has been opened or installed yet, so there is nothing to undo.
    if (front == nullptr) return kExitUsage;
  }

  // The machine as at power-on, then the run's settings.
  MachineProfile profile = MachineProfile::kAuto;
  parse_machine_profile(options.machine.c_str(), &profile);
  set_machine_profile(profile);
  // The option is in KB and the heap takes bytes: the default 560 becomes 573440.
  far_heap_configure(options.heap_kb * 1024);
  far_heap_fail_allocation(options.fail_allocation);
  set_data_dir(options.data_dir);
  console_reset();
  clear_key_queue();
  vga_reset();
  mouse_driver_reset_state();
  if (!options.trace_file.empty() && !trace_open(options.trace_file))
    return UsageError("cannot write trace file '" + options.trace_file + "': " + std::strerror(errno));
  if (!options.record_dir.empty()) {
    std::error_code ec;
    // A directory that already exists is not an error.
    std::filesystem::create_directories(options.record_dir, ec);
    if (ec) {
      // The trace may be open by now, and end_run, which normally closes it, is not reached on
      // this path.
      trace_close();
      return UsageError("cannot create record directory '" + options.record_dir + "': " + ec.message());
    }
  }
  // Set even when empty, so that a directory from an earlier run in the same process does not
  // linger.
  set_record_dir(options.record_dir);
  set_run_dump_dir(options.dump_dir);

  // Only a plain pointer is lent; front keeps ownership. end_run uninstalls it before front is
  // destroyed on return.
  set_front_end(front.get());
  program();
  // Reached only when program() returns; an ending through exit_program calls end_run itself and
  // does not come back here.
  end_run(kExitNormal);
  return kExitNormal;
}

}  // namespace dos
