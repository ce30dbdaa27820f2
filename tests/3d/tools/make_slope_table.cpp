// Writes the slope table fixture (tests/3d/golden/slope_table.crc32) from
// the coprocessor itself: the x87's extended precision, as GTri once computed
// its slopes and steps. It only means something on an x86 host.
//
//   make_slope_table > tests/3d/golden/slope_table.crc32
#include <cmath>
#include <cstdio>

#include "tests/3d/slope_cases.h"

#if !(defined(__x86_64__) || defined(__i386__))
#error "the slope table is taken from the x87 coprocessor"
#endif

namespace {

double X87Slope(int64_t dx, int64_t dy) {
  return static_cast<double>(static_cast<long double>(dx) / static_cast<long double>(dy));
}

int64_t X87Step(double slope, int64_t k) {
  return static_cast<int64_t>(
      std::llrintl(static_cast<long double>(slope) * static_cast<long double>(k)));
}

}  // namespace

int main() {
  using namespace slope_cases;
  std::printf("# GTri's slopes and steps as the x87 coprocessor computed them (see\n");
  std::printf("# tests/3d/slope_cases.h): rows DY CRC for every edge height in the\n");
  std::printf("# frame, wide GROUP CRC for the wide edges. Made by make_slope_table.\n");
  for (int dy = 1; dy <= kFrameDy; ++dy)
    std::printf("rows %d %08x\n", dy, RowsCrc(dy, X87Slope, X87Step));
  for (int g = 0; g < kWideGroups; ++g)
    std::printf("wide %d %08x\n", g, WideCrc(g, X87Slope, X87Step));
  return 0;
}
