// The run: the command line, the machine's set-up, the front end, the
// outputs and the one ending.
#include "dos/host/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dos/console.h"
#include "dos/cpu_probe.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"
#include "dos/front_end.h"
#include "dos/host/dumps.h"
#include "dos/host/front_end_modules.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/screen_reader.h"
#include "dos/host/recorder.h"
#include "dos/host/settings_file.h"
#include "dos/host/trace_file.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/system/output_file.h"
#include "dos/platform/platform.h"
#include "dos/system/ending_notes.h"
#include "dos/system/kept_form.h"
#include "dos/system/regular_file.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "dos/system/termination.h"
#include "dos/trace.h"
#include "dos/transcript.h"
#include "dos/vga.h"

#ifndef ZENTAR_VERSION_TEXT
#error "the build defines ZENTAR_VERSION_TEXT, the project's version"
#endif

namespace dos {
namespace {

// What the run writes at its end, handed to its ending ("" none).
struct RunOutputs {
  std::string dump_dir, gif_file;
};

// Whether front end NAME is there, built in or as a module.
bool FrontEndThere(const std::string& name) {
  return find_front_end(name) != nullptr || !front_end_module_path(name).empty();
}

// The chosen front end; where the default window finds no display and the
// program runs in a terminal, the terminal front end, with one line saying so.
// The front end says why it did not start; what to do about it is decided here.
std::unique_ptr<FrontEnd> MakeChosenFrontEnd(const FrontEndFactory& factory,
                                             const RunSettings& settings, KeyScript script) {
  const bool may_fall_back = !settings.front_end_given && settings.front_end == "window" &&
                             FrontEndThere("terminal") &&
                             platform::is_terminal(platform::Stream::kInput) &&
                             platform::is_terminal(platform::Stream::kOutput);
  FrontEndMade made = start_front_end(
      factory, settings, {may_fall_back ? script : std::move(script), settings.refresh_hz});
  if (made.front != nullptr) return std::move(made.front);
  if (made.failure == StartFailure::kNoTerminal) report(made.reason);
  if (made.failure != StartFailure::kNoDisplay) return nullptr;
  if (!may_fall_back) {
    report(made.reason + no_display_advice());
    return nullptr;
  }
  std::string error;
  const FrontEndFactory* terminal = find_front_end("terminal");
  if (terminal == nullptr && open_front_end_module("terminal", &error))
    terminal = find_front_end("terminal");
  if (terminal == nullptr) {
    report(made.reason + "; " +
           (error.empty() ? "the terminal module registers no front end" : error));
    return nullptr;
  }
  // Asked for nothing, the user hears why in plain words, without SDL's.
  report((made.plain_reason.empty() ? made.reason : made.plain_reason) +
         "; running in the terminal (--terminal)");
  FrontEndMade fallback =
      start_front_end(*terminal, settings, {std::move(script), settings.refresh_hz});
  if (fallback.failure == StartFailure::kNoDisplay || fallback.failure == StartFailure::kNoTerminal)
    report(fallback.reason);
  return std::move(fallback.front);
}

// The end of an answer printed on standard output (--help, --version):
// an answer that was lost is a failure.
int AnsweredOnStandardOutput() {
  const std::string fault = flush_standard_output();
  if (fault.empty()) return kExitNormal;
  report(fault);
  return kExitUsage;
}

// A refused command line quotes what it was given (an option, a key script,
// a file's line), shown escaped.
int UsageError(const std::string& message) {
  report(shown_name(message));
  std::fprintf(stderr, "Try '%s --help'.\n", program_name().c_str());
  return kExitUsage;
}

// The key script: the --keys texts, then the --keys-file files, each in the
// order given, their waits adding up from the start of the run.
bool BuildKeyScript(const std::vector<KeySource>& sources, KeyScript* script, std::string* error) {
  uint64_t clock_ms = 0;
  for (const KeySource& source : sources)
    if (source.file.empty() && !append_key_script(source.text, "", script, &clock_ms, error))
      return false;
  for (const KeySource& source : sources) {
    if (source.file.empty()) continue;
    std::string text, reason;
    bool stopped_at_nul = false;
    if (!read_regular_file(source.file, kMaxKeyFileBytes, &text, &reason, true, &stopped_at_nul)) {
      if (reason.rfind("larger than", 0) == 0)
        reason = "larger than 1 MiB, too large for a key script";
      *error = "cannot read key file '" + source.file + "': " + reason;
      return false;
    }
    // Reading stopped at a NUL byte, which the parser refuses where it stands.
    if (stopped_at_nul) text += '\0';
    if (!append_key_script(text, source.file, script, &clock_ms, error)) return false;
  }
  return true;
}

// The --gif file ends at the run's end. A run that never showed a graphics
// frame leaves no file, and says so.
void FinishGif(const std::string& gif_file) {
  std::string reason;
  bool nothing_shown = false;
  if (recorder_finish_gif(static_cast<double>(front_end().time_ms()), &reason, &nothing_shown))
    return;
  if (nothing_shown)
    report("no graphics frame was shown: no GIF file " + gif_file + " was written");
  else
    report_output_failure("cannot write the GIF file " + gif_file + ": " + reason);
}

// The lines left for the run's end, after the front end's last screen: on
// standard output and in the transcript.
void SayEndingNotes() {
  if (kept_form_finish()) add_ending_note(kept_form_line());
  // A transcript on standard output says them there once.
  for (const std::string& note : take_ending_notes()) {
    if (transcript_on())
      transcript_line(note);
    else
      write_standard_output(note + "\n");
  }
}

// The host's ending of a run, after the program's status is known.
int HostEnding(const RunOutputs& outputs, int status) {
  front_end().finish(status);
  SayEndingNotes();
  if (!outputs.dump_dir.empty() && !write_dumps(outputs.dump_dir))
    report_output_failure("cannot write the dumps in " + outputs.dump_dir + ": " +
                          output_error_text(errno));
  FinishGif(outputs.gif_file);
  trace_event("exit", status);
  std::string reason;
  if (!trace_file_close(&reason)) report_output_failure("cannot write the trace file: " + reason);
  const std::string output_fault = flush_standard_output();
  if (!output_fault.empty()) report_output_failure(output_fault);
  front_end().keep_last_screen();
  set_front_end(nullptr);
  recorder_stop();
  stop_screen_reader_output();
  return status == kExitNormal && output_failed() ? kExitOutputFailed : status;
}

// Resets the machine to its power-on state with the run's settings.
void SetUpMachine(const RunSettings& settings) {
  MachineProfile profile = MachineProfile::kAuto;
  parse_machine_profile(settings.machine.c_str(), &profile);
  set_machine_profile(profile);
  far_heap_configure(settings.heap_kb * 1024);
  far_heap_fail_allocation(settings.fail_allocation);
  set_data_dir(settings.data_dir);
  console_reset();
  clear_key_queue();
  vga_reset();
  mouse_driver_reset_state();
}

// Opens the outputs, all or none, before the front end takes the screen or
// the terminal (nothing here blocks): the trace file is emptied only once
// the run starts, so a refused line leaves an old trace alone.
bool OpenOutputs(const RunSettings& settings, std::string* error) {
  std::string reason;
  if (!settings.trace_file.empty() && !trace_file_open(settings.trace_file, &reason)) {
    *error = "cannot write trace file '" + settings.trace_file + "': " + reason;
    return false;
  }
  if (!settings.record_dir.empty() && !recorder_prepare(settings.record_dir, &reason)) {
    trace_file_abandon();
    *error = "cannot create record directory '" + settings.record_dir + "': " + reason;
    return false;
  }
  if (!settings.gif_file.empty() && !recorder_prepare_gif(settings.gif_file, &reason)) {
    trace_file_abandon();
    *error = "cannot write GIF file '" + settings.gif_file + "': " + reason;
    return false;
  }
  return true;
}

// The opened outputs are abandoned: the run did not start.
void AbandonOutputs() {
  trace_file_abandon();
  recorder_stop();
}

// The opened outputs start recording the machine set up for the run; the
// run's ending writes the rest.
void StartOutputs(const RunSettings& settings) {
  trace_file_start();
  recorder_start(settings.record_dir);
  const RunOutputs outputs{settings.dump_dir, settings.gif_file};
  set_run_ending([outputs](int status) { return HostEnding(outputs, status); });
}

}  // namespace

CommandLine parse_command_line(int argc, char** argv, RunSettings* settings, KeyScript* script,
                               std::string* error) {
  RunSettings parsed;
  OptionTable table;
  add_host_options(&table, &parsed);
  add_front_end_options(&table, &parsed);
  const CommandLine line = table.parse(argc, argv, error);
  if (line != CommandLine::kRun) return line;
  KeyScript events;
  if (!BuildKeyScript(parsed.keys, &events, error)) return CommandLine::kError;
  *settings = parsed;
  *script = std::move(events);
  return CommandLine::kRun;
}

namespace {

// Parse: the settings file, then the command line, which wins. False when
// the run ends here (help, version, a refused line) with *status.
bool ParseRun(int argc, char** argv, const Program& program, RunSettings* settings,
              KeyScript* script, int* status) {
  OptionTable table;
  add_host_options(&table, settings);
  add_front_end_options(&table, settings);
  if (program.add_options) program.add_options(table, *settings);
  // The settings file first, so that the command line wins. A bad line is
  // reported unless the command line only asks for the help or the version.
  const std::string settings_path = settings_file_path(program.name);
  std::string settings_error;
  if (!settings_path.empty()) apply_settings_file(settings_path, table, &settings_error);
  std::string error;
  const CommandLine line = table.parse(argc, argv, &error);
  if (line == CommandLine::kRun && !settings_error.empty()) {
    *status = UsageError(settings_error);
    return false;
  }
  switch (line) {
    case CommandLine::kHelp: {
      std::string help = "Usage: " + table.synopsis(program.name) + "\n";
      if (!program.summary.empty()) help += program.summary + "\n";
      help += '\n';
      help += table.help_rows();
      help += '\n';
      if (!settings_path.empty())
        help += "Settings file: " + platform::shown_path(settings_path) +
                "\n  options without their dashes, one a line (\"scale 3\", \"fullscreen\");\n"
                "  the command line wins.\n\n";
      else
        help += std::string("Settings file: none (") + platform::no_settings_dir_reason() +
                "):\n  there is no folder to keep one in.\n\n";
      help += program.epilogue.empty() ? std::string(host_help_epilogue()) : program.epilogue;
      // Through the writer that keeps the first failed write's reason: a
      // help longer than the stream's buffer fails inside the write.
      write_standard_output(help);
      *status = AnsweredOnStandardOutput();
      return false;
    }
    case CommandLine::kVersion:
      std::printf("%s %s\n", program.name.c_str(),
                  program.version.empty() ? ZENTAR_VERSION_TEXT : program.version.c_str());
      *status = AnsweredOnStandardOutput();
      return false;
    case CommandLine::kError: *status = UsageError(error); return false;
    case CommandLine::kRun: break;
  }
  if (!BuildKeyScript(settings->keys, script, &error)) {
    *status = UsageError(error);
    return false;
  }
  return true;
}

// The Debian package that holds the window's module, which a server may
// leave out.
constexpr const char* kWindowPackage = "zentar-window";

// A server may have the program without its window's package: the default
// window is then the terminal where the program runs in one, said in a line.
void WithoutAWindowInTheTerminal(RunSettings* settings) {
  if (settings->front_end_given || settings->front_end != "window" || FrontEndThere("window") ||
      !FrontEndThere("terminal") || !platform::is_terminal(platform::Stream::kInput) ||
      !platform::is_terminal(platform::Stream::kOutput))
    return;
  report(std::string("no window is installed (the ") + kWindowPackage +
         " package has it); running in the terminal (--terminal)");
  settings->front_end = "terminal";
}

// Choose: the front end the settings name, built in or as a module, and the
// program's say before the machine. Null when the run ends here with *status.
const FrontEndFactory* ChooseFrontEnd(const RunSettings& settings, const Program& program,
                                      int* status) {
  // A front end built as a module is opened only now that the run needs it
  // (not for --help, --version or a program's check before the machine).
  const FrontEndFactory* factory = find_front_end(settings.front_end);
  if (factory == nullptr && front_end_module_path(settings.front_end).empty() &&
      settings.front_end == "window" && !front_end_module_names().empty()) {
    // Built with modules, installed without the window's: say which package has it.
    *status = UsageError(std::string("the window is not installed: install the ") + kWindowPackage +
                         " package (apt install " + kWindowPackage + ")" + no_display_advice());
    return nullptr;
  }
  if (factory == nullptr && front_end_module_path(settings.front_end).empty()) {
    std::string names;
    for (const std::string& name : front_end_names()) names += (names.empty() ? "" : ", ") + name;
    for (const std::string& name : front_end_module_names())
      if (find_front_end(name) == nullptr) names += (names.empty() ? "" : ", ") + name;
    *status = UsageError("this build has no front end '" + settings.front_end + "' (it has " +
                         names + ")");
    return nullptr;
  }
  *status = kExitNormal;
  if (program.before_machine && program.before_machine(settings, status)) return nullptr;
  if (factory == nullptr) {
    std::string error;
    if (!open_front_end_module(settings.front_end, &error) ||
        (factory = find_front_end(settings.front_end)) == nullptr) {
      report(error.empty() ? "the " + settings.front_end + " module registers no front end"
                           : error);
      *status = kExitUsage;
      return nullptr;
    }
  }
  return factory;
}

// Run: the front end made, the machine set up, the outputs opened, the
// program run to its one ending.
int RunOnMachine(const FrontEndFactory& factory, const RunSettings& settings, KeyScript script,
                 const Program& program) {
  install_termination_handler();  // signals: clean-ups, then the signal's own status
  std::string error;
  if (!OpenOutputs(settings, &error)) return UsageError(error);
  // Before the front end, so that an ending by a signal says it is kept
  // after the front end gave the terminal back.
  kept_form_configure(settings.keep == 1 ||
                      (settings.keep < 0 && settings.front_end != "headless"));
  std::unique_ptr<FrontEnd> front = MakeChosenFrontEnd(factory, settings, std::move(script));
  if (front == nullptr) {
    AbandonOutputs();
    kept_form_configure(false);
    return kExitUsage;
  }
  SetUpMachine(settings);
  StartOutputs(settings);
  clear_output_failure();
  take_ending_notes();
  set_front_end(front.get());
  // A front end with a transcript of its own (the page's live region) keeps it.
  if (settings.screen_reader && !transcript_on()) start_screen_reader_output();
  if (program.main != nullptr) program.main();
  return end_run(kExitNormal);
}

}  // namespace

int run(int argc, char** argv, const Program& program) {
  // Before any file is opened: one that took a closed standard stream's
  // descriptor would receive what is written there.
  if (platform::hold_closed_standard_streams().output) standard_output_was_closed();
  set_program_name(program.name);
  RunSettings settings;
  KeyScript script;
  int status = kExitNormal;
  if (!ParseRun(argc, argv, program, &settings, &script, &status)) return status;
  WithoutAWindowInTheTerminal(&settings);
  const FrontEndFactory* factory = ChooseFrontEnd(settings, program, &status);
  if (factory == nullptr) return status;
  return RunOnMachine(*factory, settings, std::move(script), program);
}

int run(int argc, char** argv, void (*main)()) {
  Program program;
  program.summary = "Fill in the ZENTAR-NET membership application on an emulated PC.";
  program.main = main;
  return run(argc, argv, program);
}

}  // namespace dos
