// Outside text in messages: control characters and bytes that are no text
// escaped as ls --escape shows them, everything else as it is.
#include "dos/system/shown_name.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ShownName, EscapesWhatCouldDriveATerminalOrSplitALine) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"ZBBS.APP", "ZBBS.APP"},
      {"with blank.APP", "with blank.APP"},
      {"\x1b[31mred.APP", "\\033[31mred.APP"},
      {"two\nlines\r\t", "two\\nlines\\r\\t"},
      {std::string("3\0junk", 6), "3\\000junk"},
      {"C:\\dir\\ZBBS.APP", "C:\\dir\\ZBBS.APP"},  // a Windows path as it was typed
      {"\x7f\a\b\f\v", "\\177\\a\\b\\f\\v"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "31m",
       "\\302\\23331m"},  // C1 CSI as UTF-8
      {"\x9b"
       "31m",
       "\\23331m"},                         // the 8-bit CSI
      {"\xff\xfe", "\\377\\376"},           // no UTF-8 at all
      {"\xc3", "\\303"},                    // cut short
      {"\xc0\xaf", "\\300\\257"},           // overlong
      {"\xed\xa0\x80", "\\355\\240\\200"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(dos::shown_name(c.text), c.shown) << c.shown;
}

}  // namespace
