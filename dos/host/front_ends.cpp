// The registry of front ends.
#include "dos/host/front_ends.h"

#include <cstring>

#include "dos/host/front_end_modules.h"
#include "dos/report.h"

namespace dos {
namespace {

// Filled at static initialisation, so it is made on first use.
std::vector<FrontEndFactory>& Registry() {
  static std::vector<FrontEndFactory> registry;
  return registry;
}

// The rows of module front ends, registered apart from their factories.
std::vector<AddFrontEndOptions>& OptionRows() {
  static std::vector<AddFrontEndOptions> rows;
  return rows;
}

// Leaves why the front end did not start for the host, or, made without
// it, says so.
void CannotStart(const FrontEndStart& start, StartFailure failure, const std::string& reason,
                 const std::string& unasked_line) {
  if (start.made == nullptr) {
    report(unasked_line);
    return;
  }
  start.made->failure = failure;
  start.made->reason = reason;
}

}  // namespace

std::string no_display_advice() {
  const bool terminal_there =
      find_front_end("terminal") != nullptr || !front_end_module_path("terminal").empty();
  return terminal_there ? "; run in a terminal with --terminal, or with --headless"
                        : "; run with --headless";
}

void report_no_display(const FrontEndStart& start, const std::string& reason) {
  CannotStart(start, StartFailure::kNoDisplay, reason,
              start.made == nullptr ? reason + no_display_advice() : "");
}

void report_no_terminal(const FrontEndStart& start, const std::string& reason) {
  CannotStart(start, StartFailure::kNoTerminal, reason, reason);
}

FrontEndMade start_front_end(const FrontEndFactory& factory, const RunSettings& settings,
                             FrontEndStart start) {
  FrontEndMade made;
  start.made = &made;
  std::unique_ptr<FrontEnd> front = factory.make(settings, std::move(start));
  if (front != nullptr) return FrontEndMade{std::move(front), StartFailure::kNone, ""};
  if (made.failure == StartFailure::kNone) made.failure = StartFailure::kOther;
  return made;
}

void register_front_end_options(AddFrontEndOptions add_options) {
  OptionRows().push_back(add_options);
}

void add_front_end_options(OptionTable* table, RunSettings* settings) {
  for (const FrontEndFactory& f : Registry())
    if (f.add_options != nullptr) f.add_options(table, settings);
  for (AddFrontEndOptions add : OptionRows()) add(table, settings);
}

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
