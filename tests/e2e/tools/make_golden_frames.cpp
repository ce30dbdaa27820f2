// Rewrites the golden frames' CRC list (tests/e2e/golden/frames.crc32) from
// what the program draws now: make golden runs it, on purpose only, when a
// change of the pictures is meant. It says how many frames of each run
// changed, so the change can be checked to be the one intended.
//
//   make_golden_frames [LIST]   (LIST: the source tree's list by default)
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/golden_frames.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const fs::path list = argc > 1 ? fs::path(argv[1]) : GoldenCrcsPath();
  const std::map<std::string, FrameCrcs> before = ReadGoldenCrcs(list);
  const fs::path scratch = fs::temp_directory_path() / "zentar-make-golden";
  std::map<std::string, FrameCrcs> now;
  for (const GoldenRun& run : GoldenRuns()) {
    const fs::path dir = FreshFolder(scratch / run.name);
    const ProgramRun ran = RunZentar(GoldenArguments(run), dir);
    if (ran.status != run.status) {
      std::fprintf(stderr, "make_golden_frames: the %s run ended with %d, not %d:\n%s",
                   run.name.c_str(), ran.status, run.status, ran.err.c_str());
      return 1;
    }
    now[run.name] = RecordedCrcs(dir);
    const auto old = before.find(run.name);
    int changed = 0;
    for (const auto& [frame, crc] : now[run.name]) {
      if (old == before.end() || old->second.count(frame) == 0 || old->second.at(frame) != crc)
        ++changed;
    }
    const size_t had = old == before.end() ? 0 : old->second.size();
    std::printf("%s: %zu frames (%zu before), %d new or changed\n", run.name.c_str(),
                now[run.name].size(), had, changed);
  }
  RemoveFolder(scratch);
  if (!WriteGoldenCrcs(list, now)) {
    std::fprintf(stderr, "make_golden_frames: cannot write %s\n", list.string().c_str());
    return 1;
  }
  std::printf("written: %s\n", list.string().c_str());
  return 0;
}
