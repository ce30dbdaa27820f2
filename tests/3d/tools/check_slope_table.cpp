// Checks the triangle filler's slopes and steps on this processor against
// the slope table fixture taken from the x87 coprocessor; for a cross-built
// program under an emulator, where the test suite is not built.
//
//   check_slope_table tests/3d/golden/slope_table.crc32
//
// Exit status 0 when every line matches, 1 naming the lines that do not.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "3d/global/tri_math.h"
#include "tests/3d/slope_cases.h"

namespace {

int64_t Step(double slope, int64_t k) { return TriStepInline(TriSlopeSplit(slope), k); }
// The frame's edges, fewer than 2^11 rows tall.
int64_t ShortStep(double slope, int64_t k) { return TriShortStep(TriShortEdgeOf(slope), k); }

}  // namespace

int main(int argc, char** argv) {
  using namespace slope_cases;
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_slope_table FIXTURE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "check_slope_table: cannot read %s\n", argv[1]);
    return 2;
  }
  int lines = 0, differing = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, crc;
    int number = 0;
    fields >> kind >> number >> crc;
    const uint32_t expected = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
    const bool rows = kind == "rows";
    const uint32_t got =
        rows ? RowsCrc(number, TriSlopeInline, Step) : WideCrc(number, TriSlopeInline, Step);
    // The rows of the frame again, the way the triangle filler steps them.
    const bool shortDiffers = rows && RowsCrc(number, TriSlopeInline, ShortStep) != expected;
    ++lines;
    if (got != expected || shortDiffers) {
      ++differing;
      std::printf("differs: %s (%08x here)\n", line.c_str(), got);
    }
  }
  std::printf("slope table: %d of %d lines match\n", lines - differing, lines);
  return differing == 0 && lines == kFrameDy + kWideGroups ? 0 : 1;
}
