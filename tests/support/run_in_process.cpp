/*
 * Runs a program inside the test process and hands back its exit status with what it wrote to
 * standard output and standard error. For the length of the run an exit hook throws ProgramExit,
 * which RunInProcess catches, so an exit deep in the program ends the run and not the test
 * process. The overload for a bare function wraps it in a dos::Program and calls the other. Runs
 * must not overlap, since gtest captures each stream once at a time.
 */
#include "tests/support/run_in_process.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "dos/host/run.h"

namespace {

// Thrown by the exit hook to leave the program and come back to the test.
struct ProgramExit {
  int status;
};

[[noreturn]] void ThrowExit(int status) { throw ProgramExit{status}; }

}  // namespace

InProcessRun RunInProcess(const std::vector<std::string>& args, void (*program)()) {
  dos::Program zentar;
  zentar.summary = "Fill in the ZENTAR-NET membership application on an emulated PC.";
  zentar.main = program;
  return RunInProcess(args, zentar);
}

InProcessRun RunInProcess(const std::vector<std::string>& args, const dos::Program& program) {
  // argv needs writable characters, so the name and args are copied here; the copies must outlive
  // the run.
  std::vector<std::string> strings = {program.name};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  InProcessRun result;
  dos::set_exit_hook(&ThrowExit);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    result.status = dos::run(static_cast<int>(strings.size()), argv.data(), program);
  } catch (const ProgramExit& e) {
    result.status = e.status;
  }
  result.out = testing::internal::GetCapturedStdout();
  result.err = testing::internal::GetCapturedStderr();
  // Nothing outside this function catches ProgramExit, so the hook goes before the test carries
  // on.
  dos::set_exit_hook(nullptr);
  return result;
}

// Line ends are dropped and a last one adds no empty line: "a\n\nb\n" gives a, an empty line and
// b. A file that cannot be read gives none.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::stringstream s(ReadFile(path));
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}
