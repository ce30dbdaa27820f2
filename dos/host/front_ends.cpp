// The registry of front ends.
#include "dos/host/front_ends.h"

#include <cstring>

#include "dos/report.h"

namespace dos {
namespace {

// Filled at static initialisation, so it is made on first use.
std::vector<FrontEndFactory>& Registry() {
  static std::vector<FrontEndFactory> registry;
  return registry;
}

bool g_falls_back = false;
bool g_terminal_there = false;
std::string g_no_display;

}  // namespace

void report_no_display(const std::string& reason) {
  g_no_display = reason;
  if (g_falls_back) return;
  report(reason + (g_terminal_there ? "; run in a terminal with --terminal, or with --headless"
                                    : "; run with --headless"));
}

void set_no_display_fallback(bool host_falls_back, bool terminal_there) {
  g_falls_back = host_falls_back;
  g_terminal_there = terminal_there;
  g_no_display.clear();
}

const std::string& no_display_reason() { return g_no_display; }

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
