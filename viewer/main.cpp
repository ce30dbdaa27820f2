// ZENTAR-VIEW's entry: the file argument is the viewer's, everything else
// goes to the run of the machine.
#include <cstdio>
#include <string>
#include <vector>

#include "dos/run.h"
#include "viewer/command_line.h"
#include "viewer/viewer.h"

#ifndef ZENTAR_VERSION_TEXT
#define ZENTAR_VERSION_TEXT "1.0.0"
#endif

int main(int argc, char** argv) {
  std::string file, error;
  std::vector<std::string> rest;
  switch (view::SplitCommandLine(argc, argv, &file, &rest, &error)) {
    case view::ViewerCommand::kHelp:
      std::fputs(view::ViewerUsage(), stdout);
      return dos::kExitNormal;
    case view::ViewerCommand::kVersion:
      std::puts("zentar-view " ZENTAR_VERSION_TEXT);
      return dos::kExitNormal;
    case view::ViewerCommand::kError:
      std::fprintf(stderr, "zentar-view: %s\nTry 'zentar-view --help'.\n", error.c_str());
      return dos::kExitUsage;
    case view::ViewerCommand::kRun:
      break;
  }
  if (!file.empty()) view::SetObjectFile(file);
  std::vector<char*> args;
  for (std::string& a : rest) args.push_back(a.data());
  args.push_back(nullptr);
  return dos::run(static_cast<int>(rest.size()), args.data(), &view::ViewerMain);
}
