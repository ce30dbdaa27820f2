// ZENTAR-VIEW: the command line before the run sees it.
#include "viewer/command_line.h"

#include <cstring>

namespace view {
namespace {

// The run's options that take their value from the next argument.
const char* const kValueOptions[] = {"--keys",   "--keys-file", "--machine", "--heap",
                                     "--refresh", "--dump",     "--record",  "--trace",
                                     "--data-dir", "--scale",   "--font",    "--fail-alloc"};

// True when the option's value is the following argument. Only exact names match: an option
// missing from the table would leave its value to be taken for the object file.
bool TakesValue(const std::string& arg) {
  // With --scale=2 the value is already inside, so the next argument may still be the file.
  if (arg.find('=') != std::string::npos) return false;
  for (const char* option : kValueOptions) {
    if (arg == option) return true;
  }
  return false;
}

const char kUsage[] =
    "Usage: zentar-view [OPTION]... [FILE.3D]\n"
    "Look at a 3D object file from every side, as the ZENTAR-NET intro draws it.\n"
    "Without FILE the shipped ZENTAR.3D is shown.\n"
    "\n"
    "Click a digit of a field with the left button to add its place value, with\n"
    "the right button to subtract it. Keys: arrows turn the camera by a degree,\n"
    "PgUp/PgDn move it nearer/farther, S shows or hides the shadow, F5 loads the\n"
    "file again, Esc ends; in the window PrintScreen saves the picture.\n"
    "\n"
    "The options of the machine are those of zentar (see zentar --help):\n"
    "  --headless --keys SCRIPT --keys-file FILE --machine NAME --heap KB\n"
    "  --refresh HZ --dump DIR --record DIR --trace FILE --data-dir DIR\n"
    "  --scale N --fullscreen --integer-scaling --font PSF\n"
    "\n"
    "Exit status: 0 normal end, 1 fatal error or refused machine, 2 bad command\n"
    "line or no display, 3 the headless key script ran out.\n";

}  // namespace

const char* ViewerUsage() { return kUsage; }

// One pass over argv, with options handed on in order whether known or not. --help and --version
// end it at once, so file and rest may be only partly filled then, and an error met earlier wins.
ViewerCommand SplitCommandLine(int argc, char** argv, std::string* file,
                               std::vector<std::string>* rest, std::string* error) {
  file->clear();
  rest->assign(1, argc > 0 && argv[0] != nullptr ? argv[0] : "zentar-view");
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    // A lone dash and an empty argument count as file names; after -- everything does, so "--
    // -x.3D" names the file -x.3D.
    const bool positional = options_end || arg.empty() || arg == "-" || arg[0] != '-';
    if (!positional && arg == "--") {
      options_end = true;
      continue;
    }
    if (!positional) {
      if (arg == "--help") return ViewerCommand::kHelp;
      if (arg == "--version") return ViewerCommand::kVersion;
      rest->push_back(arg);
      // The value is copied unread: in "--keys --help" the second word is the key script, not a
      // request for help. An option that ends the line goes on alone.
      if (TakesValue(arg) && i + 1 < argc) rest->push_back(argv[++i]);
      continue;
    }
    // A non-empty file means a name was already accepted, because empty ones are refused below.
    if (!file->empty()) {
      *error = "more than one file given: '" + *file + "' and '" + arg + "'";
      return ViewerCommand::kError;
    }
    if (arg.empty()) {
      *error = "the file name is empty";
      return ViewerCommand::kError;
    }
    *file = arg;
  }
  return ViewerCommand::kRun;
}

}  // namespace view
