// The registry of front ends.
#include "dos/host/front_ends.h"

#include <cstring>

namespace dos {
namespace {

// Filled at static initialisation, so it is made on first use.
std::vector<FrontEndFactory>& Registry() {
  static std::vector<FrontEndFactory> registry;
  return registry;
}

}  // namespace

void register_front_end(const FrontEndFactory& factory) {
  for (FrontEndFactory& f : Registry()) {
    if (std::strcmp(f.name, factory.name) == 0) {
      f = factory;  // a later registration of the same name takes its place
      return;
    }
  }
  Registry().push_back(factory);
}

const FrontEndFactory* find_front_end(const std::string& name) {
  for (const FrontEndFactory& f : Registry())
    if (name == f.name) return &f;
  return nullptr;
}

std::vector<std::string> front_end_names() {
  std::vector<std::string> names;
  for (const FrontEndFactory& f : Registry()) names.push_back(f.name);
  return names;
}

}  // namespace dos
