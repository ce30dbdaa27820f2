// The front ends' own rows: the window's and the terminal's come from their
// folders, not the host's, and rows registered apart from a front end (as a
// module's are) follow the row that chooses it, whatever order the
// registrations ran in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/host/front_end_registry.h"
#include "dos/host/run.h"
#include "dos/front_end_settings/window_settings.h"
#include "dos/front_end_settings/terminal_settings.h"

namespace {

std::vector<std::string> RowNames(const dos::OptionTable& table) {
  std::vector<std::string> names;
  for (const dos::Option& o : table.options()) names.push_back(o.name);
  return names;
}

size_t PlaceOf(const std::vector<std::string>& names, const std::string& name) {
  size_t place = 0;
  while (place < names.size() && names[place] != name) ++place;
  return place;
}

// A hidden row, so that no other test's --help sees it.
dos::Option HiddenRow(const char* name) {
  return {name, "",  "a test's row", [](const std::string&, std::string*) { return true; }, "tests",
          true, true};
}

void AddUnchosenRows(dos::OptionTable* table, dos::RunSettings*) {
  table->add(HiddenRow("rows-of-no-front-end"));
}
void AddLateTerminalRows(dos::OptionTable* table, dos::RunSettings*) {
  table->add(HiddenRow("rows-after-terminal"));
}
void AddHeadlessRows(dos::OptionTable* table, dos::RunSettings*) {
  table->add(HiddenRow("rows-after-headless"));
}

TEST(FrontEndRows, TheWindowsAndTheTerminalsAreNotTheHosts) {
  dos::RunSettings settings;
  dos::OptionTable host;
  dos::add_host_options(&host, &settings);
  for (const char* name : {"scale", "fullscreen", "integer-scaling", "font", "vsync",
                           "screenshot-dir", "close-at-end", "terminal-graphics"}) {
    EXPECT_EQ(host.find(name), nullptr) << name;
    dos::OptionTable table;
    dos::add_host_options(&table, &settings);
    dos::add_front_end_options(&table, &settings);
    EXPECT_NE(table.find(name), nullptr) << name;
  }
}

TEST(FrontEndRows, FillTheirFrontEndsPart) {
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  std::string error;
  EXPECT_EQ(dos::window_settings(settings).scale, 0);
  ASSERT_TRUE(table.apply("scale", "4", &error)) << error;
  ASSERT_TRUE(table.apply("vsync", "on", &error)) << error;
  ASSERT_TRUE(table.apply("terminal-graphics", "kitty", &error)) << error;
  ASSERT_TRUE(table.apply("screen-reader", "", &error)) << error;
  EXPECT_EQ(dos::window_settings(settings).scale, 4);
  EXPECT_EQ(dos::window_settings(settings).vsync, dos::VsyncSetting::kOn);
  EXPECT_EQ(dos::terminal_settings(settings).graphics, "kitty");
  EXPECT_TRUE(dos::terminal_settings(settings).screen_reader);
  // A copy of the settings keeps the parts; the original's rows still fill it.
  const dos::RunSettings copy = settings;
  ASSERT_TRUE(table.apply("scale", "2", &error)) << error;
  EXPECT_EQ(dos::window_settings(copy).scale, 4);
  EXPECT_EQ(dos::window_settings(settings).scale, 2);
}

TEST(FrontEndRows, RowsRegisteredApartFollowTheRowThatChoosesTheirFrontEnd) {
  // Registered in the opposite order of where they belong.
  dos::register_front_end_options(&AddUnchosenRows);
  dos::register_front_end_options(&AddLateTerminalRows, "terminal");
  dos::register_front_end_options(&AddHeadlessRows, "headless");
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  const std::vector<std::string> names = RowNames(table);
  const size_t headless = PlaceOf(names, "rows-after-headless");
  const size_t scale = PlaceOf(names, "scale");
  const size_t graphics = PlaceOf(names, "terminal-graphics");
  const size_t terminal = PlaceOf(names, "rows-after-terminal");
  const size_t unchosen = PlaceOf(names, "rows-of-no-front-end");
  ASSERT_LT(unchosen, names.size());
  EXPECT_LT(headless, scale);     // --headless comes before --window
  EXPECT_LT(scale, graphics);     // --window before --terminal
  EXPECT_LT(graphics, terminal);  // the terminal's own first, as registered first
  EXPECT_LT(terminal, unchosen);
}

}  // namespace
