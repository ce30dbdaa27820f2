// A page's address as the command line: decoded once, each value inside its
// own argument, only the rows that fit a page taken, a broken address
// refused with one line.
#include "dos/host/page_address.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dos/host/front_end_registry.h"
#include "dos/host/run.h"

namespace {

const dos::OptionTable& HostTable() {
  static const dos::OptionTable table = [] {
    static dos::RunSettings settings;
    dos::OptionTable t;
    dos::add_host_options(&t, &settings);
    dos::add_front_end_options(&t, &settings);
    return t;
  }();
  return table;
}

struct AddressCase {
  const char* query;
  std::vector<std::string> argv;
  const char* error;  // "" when argv is the answer
};

TEST(PageAddress, DecodesEachPartOnceIntoItsOwnArgument) {
  const AddressCase cases[] = {
      {"", {}, ""},
      {"?", {}, ""},
      {"?&&", {}, ""},
      {"?keys=%7BEsc%7D", {"--keys={Esc}"}, ""},
      {"keys=%7BEsc%7D", {"--keys={Esc}"}, ""},
      {"?keys=a+b%2Bc", {"--keys=a b+c"}, ""},
      {"?keys=+", {"--keys= "}, ""},
      {"?machine=486&&refresh=0&", {"--machine=486", "--refresh=0"}, ""},
      // A value keeps an escaped '=' or '&' and never becomes an option.
      {"?keys=a%3Db%26machine%3D386", {"--keys=a=b&machine=386"}, ""},
      {"?keys=x=y", {"--keys=x=y"}, ""},
      {"?keys=--gif%3Dx.gif&machine=486", {"--keys=--gif=x.gif", "--machine=486"}, ""},
      {"?keys=a%0A--dump%3D%2Ftmp", {"--keys=a\n--dump=/tmp"}, ""},
      {"?keys=%C3%A9", {"--keys=\xC3\xA9"}, ""},
      // A flag with no value is a flag; given one, the program refuses it.
      {"?integer-scaling", {"--integer-scaling"}, ""},
      {"?integer-scaling=", {"--integer-scaling"}, ""},
      {"?integer-scaling=yes", {"--integer-scaling=yes"}, ""},
      {"?keys=", {"--keys="}, ""},
      {"?%6Beys=x", {"--keys=x"}, ""},
      // Names are looked up after decoding, whatever the address spells.
      {"?gif%3Dx.gif", {}, "unknown option 'gif=x.gif'"},
      {"?=x", {}, "an option of the address has no name"},
      {"?+", {}, "unknown option ' '"},
      {"?nonsense=1", {}, "unknown option 'nonsense'"},
      {"?bogus", {}, "unknown option 'bogus'"},
      {"?--help", {}, "unknown option '--help'"},
      {"?dump=here", {}, "option 'dump' is not available in the page"},
      {"?%6Beys-file=/data/ZENTAR.3D", {}, "option 'keys-file' is not available in the page"},
      {"?machine=486&font=x.psf", {}, "option 'font' is not available in the page"},
      {"?bad%0Aname", {}, "unknown option 'bad\\nname'"},
      // A broken escape refuses the address before any name is looked up.
      {"?heap=%zz", {}, "the address has a broken escape in 'heap=%zz'"},
      {"?%zz", {}, "the address has a broken escape in '%zz'"},
      {"?nonsense=1&keys=%", {}, "the address has a broken escape in 'keys=%'"},
      {"?keys=%4", {}, "the address has a broken escape in 'keys=%4'"},
      {"?keys=%FF", {}, "the address has a broken escape in 'keys=%FF'"},
      {"?keys=%C3", {}, "the address has a broken escape in 'keys=%C3'"},
      {"?keys=%C0%80", {}, "the address has a broken escape in 'keys=%C0%80'"},
      {"?keys=%ED%A0%80", {}, "the address has a broken escape in 'keys=%ED%A0%80'"},
      {"?keys=a%00b", {}, "the address has a NUL character (%00) in 'keys=a%00b'"},
      {"?keys=\x1b[2J%zz", {}, "the address has a broken escape in 'keys=\\033[2J%zz'"},
  };
  for (const AddressCase& c : cases) {
    const dos::PageCommandLine line = dos::read_page_address(c.query, HostTable());
    EXPECT_EQ(line.error, c.error) << c.query;
    EXPECT_EQ(line.argv, c.error[0] == '\0' ? c.argv : std::vector<std::string>{}) << c.query;
  }
}

// What the page hands the program parses as the address asked, each value
// whole.
TEST(PageAddress, TheArgumentsParseAsTheValuesGiven) {
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  const dos::PageCommandLine line =
      dos::read_page_address("?keys=%7BEsc%7D%26x%3Dy&heap=300", table);
  ASSERT_EQ(line.error, "");
  std::vector<std::string> args = {"zentar"};
  args.insert(args.end(), line.argv.begin(), line.argv.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::string error;
  ASSERT_EQ(table.parse(static_cast<int>(argv.size()), argv.data(), &error), dos::CommandLine::kRun)
      << error;
  EXPECT_EQ(settings.heap_kb, 300u);
  ASSERT_EQ(settings.keys.size(), 1u);
  EXPECT_EQ(settings.keys[0].text, "{Esc}&x=y");
}

// ?help answers with what a page takes, spelt as its address spells it.
TEST(PageAddress, TheHelpNamesOnlyWhatAPageTakes) {
  // As the command line answers: an option refused before it is refused.
  const std::pair<const char*, bool> asks[] = {{"?machine=486&help", true},
                                               {"?help&machine=z80", true},
                                               {"?machine=z80&help", false},
                                               {"?help=x", false},
                                               {"?keys=--help", false}};
  for (const auto& [query, helped] : asks)
    EXPECT_EQ(dos::asks_for_help(dos::read_page_address(query, HostTable()).argv, HostTable()),
              helped)
        << query;
  const std::string help = dos::page_help(HostTable());
  for (const char* row :
       {"  ?keys=SCRIPT ", "  ?machine=NAME ", "  ?integer-scaling ", "Key script:"})
    EXPECT_NE(help.find(row), std::string::npos) << row;
  for (const char* absent :
       {"--", "?dump", "?headless", "?open", "?fail-alloc", "Settings file", "Exit status"})
    EXPECT_EQ(help.find(absent), std::string::npos) << absent;
}

}  // namespace
