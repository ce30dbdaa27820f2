// Runs a program function through dos::run in this process and gets back the
// exit status, also when the run ends through exit_program.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "dos/host/run.h"
#include "tests/support/files.h"

struct InProcessRun {
  int status = -1;
  std::string out, err;
};

// argv[0] is supplied; args follow it.
InProcessRun RunInProcess(const std::vector<std::string>& args, void (*program)());
InProcessRun RunInProcess(const std::vector<std::string>& args, const dos::Program& program);

std::vector<std::string> ReadLines(const std::filesystem::path& path);
