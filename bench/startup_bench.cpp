// The program as a whole process: a headless start-up to its end (the
// start-up report, then the empty key script ends the run) beside its floor,
// starting /bin/true; and a headless run of the whole form. A headless run
// opens no window library. (Peak memory is not counted here: a spawned
// child's maximum includes the spawning process's own; measure it with
// /usr/bin/time -v zentar --headless --keys-file ... instead.)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/form_keys.h"

extern char** environ;

namespace {

// Runs argv with standard output and error thrown away; false when it could
// not be started.
bool Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid;
}

void RunProcess(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    if (!Spawn(args)) {
      state.SkipWithError("cannot start the program");
      return;
    }
  }
}

// Past "Hit any key...", a key later that skips the intro, the fields, Y.
std::string FormKeys() { return kToForm + GoldenFormKeys() + "y"; }

void BM_HeadlessStartUp(benchmark::State& state) {
  RunProcess(state, {ZENTAR_BINARY, "--headless"});
}
BENCHMARK(BM_HeadlessStartUp)->UseRealTime();

void BM_HeadlessStartUpFloor(benchmark::State& state) { RunProcess(state, {"/bin/true"}); }
BENCHMARK(BM_HeadlessStartUpFloor)->UseRealTime();

void BM_HeadlessForm(benchmark::State& state) {
  const std::string dir = std::string(ZENTAR_BUILD_DIR) + "/bench-form";
  mkdir(dir.c_str(), 0755);
  const std::string keys = FormKeys();
  // The application is saved in the current directory: the bench's own.
  RunProcess(state, {"/usr/bin/env", "-C", dir, ZENTAR_BINARY, "--headless", "--keys", keys});
}
BENCHMARK(BM_HeadlessForm)->UseRealTime();

}  // namespace
