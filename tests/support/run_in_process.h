// Runs a program function through dos::run in this process and gets back the
// exit status, also when the run ends through exit_program.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "dos/host/run.h"

struct InProcessRun {
  int status = -1;
  std::string out, err;
};

// argv[0] is supplied; args follow it.
InProcessRun RunInProcess(const std::vector<std::string>& args, void (*program)());
InProcessRun RunInProcess(const std::vector<std::string>& args, const dos::Program& program);

// A fresh empty directory for the named test.
std::filesystem::path FreshDir(const std::string& name);
std::string ReadFile(const std::filesystem::path& path);
std::vector<std::string> ReadLines(const std::filesystem::path& path);
