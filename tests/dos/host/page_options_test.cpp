// The option table's "fits a page" column: the page takes from its address
// only the rows that name no host file or folder and no window or terminal
// setting it cannot honour.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dos/host/front_end_registry.h"
#include "dos/host/options.h"
#include "dos/host/run.h"

namespace {

std::set<std::string> RowsThatFitAPage() {
  dos::OptionTable table;
  dos::RunSettings settings;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  std::set<std::string> names;
  for (const dos::Option& o : table.options())
    if (o.fits_page) names.insert(o.name);
  return names;
}

TEST(PageOptions, OnlyRowsWithoutHostFilesOrWindowsFitAPage) {
  const std::set<std::string> want = {
      "keys", "machine", "heap", "refresh", "integer-scaling", "fail-alloc", "help", "version"};
  EXPECT_EQ(RowsThatFitAPage(), want);
}

TEST(PageOptions, NoRowThatNamesAFileOrAFolderFitsAPage) {
  dos::OptionTable table;
  dos::RunSettings settings;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  for (const dos::Option& o : table.options()) {
    const bool names_a_path = o.argument == "FILE" || o.argument == "DIR" || o.argument == "PSF";
    EXPECT_FALSE(names_a_path && o.fits_page) << o.name;
  }
  // The front end is the page's own.
  for (const char* name : {"headless", "window", "terminal", "terminal-graphics"})
    EXPECT_EQ(RowsThatFitAPage().count(name), 0u) << name;
}

}  // namespace
