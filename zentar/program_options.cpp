// The program's own rows: opening and checking application files.
#include "zentar/program_options.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dos/host/start_file.h"
#include "dos/system/kept_form.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "dos/system/unfinished_text.h"
#include "zentar/inbox_list.h"
#include "zentar/zentar.h"

namespace {

// Adds the opening and checking of application files to the command line. The option handlers only
// collect what was given into one FileSettings. BeforeMachine then judges the whole set and either
// ends the run with a status or lets the machine start.
constexpr int kAllSound = 0, kSomeUnsound = 1;

const char kEpilogue[] =
    "\n"
    "Application files: zentar FILE.APP (or --open FILE) starts the form with the\n"
    "file's values; the save writes ACRONYM.APP for the acronym then in the form,\n"
    "in the opened file's folder (else the current one). Until it is saved, what\n"
    "is typed is kept in the state folder (not headless, unless --keep); a run\n"
    "that ends unsaved says so, and zentar --resume continues it.\n"
    "A file to open that does not read ends the run with status 1, before any\n"
    "screen. zentar --check FILE... prints \"NAME: ok\" or \"NAME: line N: what is\n"
    "wrong\" for each file and ends with status 0 when all are sound, 1 if not.\n";

struct FileSettings {
  bool check = false;
  bool resume = false;             // --resume: the kept unfinished application
  std::vector<std::string> files;  // positional, and --open's
  std::string list;                // --list DIR ("": none)
  std::string list_format = "text";
};

// The form's values while the form is being filled in and not yet saved:
// what a door keeps for a caller whose call ends first.
std::string UnfinishedApplication() {
  return CurAction == kFormAction && Done == 0 ? ApplicationText() : std::string();
}

// One line per file, its name escaped so that each stays one line and no
// name can drive the terminal. A verdict that could not be written is no
// verdict: the status says the check failed.
int CheckFiles(const std::vector<std::string>& files) {
  int status = kAllSound;
  for (const std::string& file : files) {
    char values[kNumFields][kFieldBytes];
    std::string fault;
    const std::string name = dos::shown_name(file);
    if (ReadApplicationFile(file.c_str(), values, &fault) != 0) {
      std::printf("%s: ok\n", name.c_str());
    } else {
      std::printf("%s: %s\n", name.c_str(), fault.c_str());
      status = kSomeUnsound;
    }
  }
  const std::string output_fault = dos::flush_standard_output();
  if (!output_fault.empty()) {
    dos::report(output_fault);
    status = kSomeUnsound;
  }
  return status;
}

int UsageError(const std::string& message) {
  dos::report(message);
  std::fprintf(stderr, "Try '%s --help'.\n", dos::program_name().c_str());
  return dos::kExitUsage;
}

// --resume: the form starts with the kept unfinished application; one that
// is not there, or does not read, ends the run before any screen.
bool Resume(const FileSettings& files, int* status) {
  if (!files.files.empty()) {
    *status = UsageError("--resume continues the unfinished application; '" +
                         dos::shown_name(files.files[0]) + "' is another to open");
    return true;
  }
  std::string text, fault;
  if (!dos::read_kept_form(kAppFileLimit, &text, &fault)) {
    dos::report("--resume: " + fault);
    *status = dos::kExitFatal;
    return true;
  }
  if (ResumeApplicationText(text, &fault) == 0) {
    dos::report("the unfinished application " + dos::shown_name(dos::kept_form_path()) + ": " +
                fault);
    *status = dos::kExitFatal;
    return true;
  }
  return false;
}

// Before the machine: --check answers alone; an application to open is read
// now, so that one that does not read ends the run before any screen.
bool BeforeMachine(const FileSettings& files, const dos::RunSettings& settings, int* status) {
  if (!files.list.empty()) {
    *status = ListInbox(files.list, files.list_format);
    return true;
  }
  if (files.check) {
    *status = CheckFiles(files.files);
    return true;
  }
  if (files.files.size() > 1) {
    *status = UsageError("one application file at a time: '" + dos::shown_name(files.files[0]) +
                         "' and '" + dos::shown_name(files.files[1]) + "'");
    return true;
  }
  std::string fault;
  if (files.resume) return Resume(files, status);
  if (files.files.size() == 1 && OpenApplication(files.files[0].c_str(), &fault) == 0) {
    dos::report(dos::shown_name(files.files[0]) + ": " + fault);
    *status = dos::kExitFatal;
    return true;
  }
  // A door's returning caller starts with their own last application; one
  // that does not read leaves the form empty (the file stays for --list).
  const std::string start = files.files.empty() ? dos::start_file(settings) : "";
  if (!start.empty()) OpenApplication(start.c_str(), &fault);
  return false;
}

}  // namespace

void AddApplicationFileOptions(dos::Program* program) {
  program->epilogue = std::string(dos::host_help_epilogue()) + kEpilogue;
  auto files = std::make_shared<FileSettings>();
  const std::string section = "Application files";
  program->add_options = [files, section](dos::OptionTable& table, dos::RunSettings& settings) {
    // Whether the host keeps the unfinished application (a lasting
    // preference: the settings file may hold it).
    dos::RunSettings* run = &settings;
    table.add({"keep", "",
               "keep what is typed in the state folder until it is saved (headless too)",
               [run](const std::string&, std::string*) {
                 run->keep = 1;
                 return true;
               },
               section});
    table.add({"no-keep", "", "keep nothing of an unfinished application",
               [run](const std::string&, std::string*) {
                 run->keep = 0;
                 return true;
               },
               section});
    table.add({"open", "FILE", "start the form with the values of this application file",
               [files](const std::string& value, std::string*) {
                 files->files.push_back(value);
                 return true;
               },
               section});
    table.add({"resume", "", "start the form with the unfinished application an earlier run kept",
               [files](const std::string&, std::string*) {
                 files->resume = true;
                 return true;
               },
               section});
    table.add({"check", "FILE...", "check these application files and exit, without a screen",
               [files](const std::string& value, std::string*) {
                 files->check = true;
                 files->files.push_back(value);
                 return true;
               },
               section});
    // One application at a time; --check takes its own files.
    table.add_positional({"FILE.APP", 0, 1, "the application to open (as --open FILE)",
                          [files](const std::string& value, std::string*) {
                            files->files.push_back(value);
                            return true;
                          }});
    table.add({"list", "DIR", "list the applications in a door's inbox and exit",
               [files](const std::string& value, std::string* error) {
                 if (value.empty()) {
                   *error = "option '--list' needs an inbox folder";
                   return false;
                 }
                 files->list = value;
                 return true;
               },
               section});
    table.add({"list-format", "FORMAT", "text (the default), csv or json, for --list",
               [files](const std::string& value, std::string* error) {
                 if (!KnownListFormat(value)) {
                   *error = "unknown list format '" + value + "' (text, csv, json)";
                   return false;
                 }
                 files->list_format = value;
                 return true;
               },
               section});
    // Opening, checking and listing are what one run does, never a settings file.
    table.keep_to_command_line("open");
    table.keep_to_command_line("check");
    table.keep_to_command_line("list");
    table.keep_to_command_line("list-format");
    table.keep_to_command_line("resume");
  };
  program->before_machine = [files](const dos::RunSettings& settings, int* status) {
    return BeforeMachine(*files, settings, status);
  };
  dos::set_unfinished_text(&UnfinishedApplication);
}
