// The registry of front ends.
#include "dos/host/front_end_registry.h"

#include <algorithm>
#include <cstring>

#include "dos/host/front_end_modules.h"
#include "dos/system/report.h"

namespace dos {
namespace {

// Filled at static initialisation, so it is made on first use.
std::vector<FrontEndFactory>& Registry() {
  static std::vector<FrontEndFactory> registry;
  return registry;
}

// The rows of module front ends, registered apart from their factories.
struct ApartRows {
  AddFrontEndOptions add;
  std::string front_end;  // whose choosing row they follow
};
std::vector<ApartRows>& OptionRows() {
  static std::vector<ApartRows> rows;
  return rows;
}

// Where the row --name is in the table's order; past the end when none.
size_t RowPlace(const OptionTable& table, const std::string& name) {
  const std::vector<Option> rows = table.options();
  size_t place = 0;
  while (place < rows.size() && rows[place].name != name) ++place;
  return place;
}

// Leaves why the front end did not start for the host, or, made without
// it, says so.
void CannotStart(const FrontEndStart& start, StartFailure failure, const std::string& reason,
                 const std::string& unasked_line, const std::string& plain_reason = "") {
  if (start.made == nullptr) {
    report(unasked_line);
    return;
  }
  start.made->failure = failure;
  start.made->reason = reason;
  start.made->plain_reason = plain_reason;
}

}  // namespace

std::string no_display_advice() {
  const bool terminal_there =
      find_front_end("terminal") != nullptr || !front_end_module_path("terminal").empty();
  return terminal_there ? "; run in a terminal with --terminal, or with --headless"
                        : "; run with --headless";
}

void report_no_display(const FrontEndStart& start, const std::string& reason,
                       const std::string& plain_reason) {
  CannotStart(start, StartFailure::kNoDisplay, reason,
              start.made == nullptr ? reason + no_display_advice() : "", plain_reason);
}

void report_no_terminal(const FrontEndStart& start, const std::string& reason) {
  CannotStart(start, StartFailure::kNoTerminal, reason, reason);
}

FrontEndMade start_front_end(const FrontEndFactory& factory, const RunSettings& settings,
                             FrontEndStart start) {
  FrontEndMade made;
  start.made = &made;
  std::unique_ptr<FrontEnd> front = factory.make(settings, std::move(start));
  if (front != nullptr) return FrontEndMade{std::move(front), StartFailure::kNone, "", ""};
  if (made.failure == StartFailure::kNone) made.failure = StartFailure::kOther;
  return made;
}

void register_front_end_options(AddFrontEndOptions add_options, const char* front_end) {
  OptionRows().push_back({add_options, front_end != nullptr ? front_end : ""});
}

void add_front_end_options(OptionTable* table, RunSettings* settings) {
  for (const FrontEndFactory& f : Registry())
    if (f.add_options != nullptr) f.add_options(table, settings);
  std::vector<ApartRows> apart = OptionRows();
  std::vector<size_t> places;
  for (const ApartRows& rows : apart) places.push_back(RowPlace(*table, rows.front_end));
  std::vector<size_t> order(apart.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&places](size_t a, size_t b) { return places[a] < places[b]; });
  for (size_t i : order) apart[i].add(table, settings);
}

ApplyOption choose_front_end_option(RunSettings* settings, const char* name) {
  return [settings, name](const std::string&, std::string*) {
    settings->front_end = name;
    settings->front_end_given = true;
    return true;
  };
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
