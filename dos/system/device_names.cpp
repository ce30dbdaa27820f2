// The device names of DOS and Windows.
#include "dos/system/device_names.h"

#include <cctype>
#include <cstring>
#include <string>

namespace dos {
namespace {

constexpr const char* kDevices[] = {"CON", "PRN", "AUX", "NUL"};
// COM1..COM9 and LPT1..LPT9: a prefix and one digit from 1.
constexpr const char* kNumberedDevices[] = {"COM", "LPT"};

}  // namespace

bool is_device_name(const char* name) {
  std::string stem(name, std::strcspn(name, "."));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : kDevices)
    if (stem == device) return true;
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  for (const char* prefix : kNumberedDevices)
    if (stem.compare(0, 3, prefix) == 0) return true;
  return false;
}

}  // namespace dos
