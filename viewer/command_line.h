// ZENTAR-VIEW: the file named on the command line. The machine's options
// are the run's (dos/run.h); the viewer takes its one positional argument,
// the object file, out of them first.
#pragma once
#include <string>
#include <vector>

namespace view {

enum class ViewerCommand { kRun, kHelp, kVersion, kError };

// Splits argv into the file (empty when none is named) and the arguments
// left for the run (argv[0] first). kError sets *error to one line.
ViewerCommand SplitCommandLine(int argc, char** argv, std::string* file,
                               std::vector<std::string>* rest, std::string* error);
// The --help text.
const char* ViewerUsage();

}  // namespace view
