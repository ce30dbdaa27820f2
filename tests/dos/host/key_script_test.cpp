/*
 * Checks the key script parser through two tables, one of scripts it must accept and one of
 * scripts it must refuse. An accepted script becomes a list of events with their arrival times,
 * and the test compares them one by one with the expected list. A refused one has to give the
 * exact error text and leave the caller's list as it was. A script holding a zero byte is tested
 * apart from the tables, because their texts are C strings and would end at it.
 */
#include "dos/host/key_script.h"

#include <gtest/gtest.h>

namespace {

using Kind = dos::ScriptEventKind;

// For a key, value is its code; for a button, 0 is left and 1 is right; for a move, it is x. y
// matters for moves alone, but it is compared for each event, so it must be 0 in the others.
struct Expected {
  uint64_t at;
  Kind kind;
  int value;
  int y = 0;
};

struct ScriptCase {
  const char* text;
  std::vector<Expected> events;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class KeyScriptParses : public testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScriptParses, ToTheseEvents) {
  std::vector<dos::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(dos::parse_key_script(GetParam().text, &events, &error)) << error;
  const std::vector<Expected>& want = GetParam().events;
  // Stops the test when the lengths differ, since the loop below would read past the end of the
  // shorter list.
  ASSERT_EQ(events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(events[i].arrival_ms, want[i].at) << i;
    EXPECT_EQ(events[i].kind, want[i].kind) << i;
    EXPECT_EQ(events[i].value, want[i].value) << i;
    EXPECT_EQ(events[i].y, want[i].y) << i;
  }
}

constexpr Kind K = Kind::kKey, X = Kind::kExtendedKey;

// Waits add up: after 100 ms b arrives at 100, the next 50 and 25 put c at 175, and a wait of 0
// leaves d there too. Line ends type nothing, {{ types one brace, a lone } types itself, and names
// are read without regard to case. A move may leave the screen, even below zero.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptParses,
    testing::Values(
        ScriptCase{"", {}},
        ScriptCase{"a Z}", {{0, K, 'a'}, {0, K, ' '}, {0, K, 'Z'}, {0, K, '}'}}},
        ScriptCase{"a\r\nb\n", {{0, K, 'a'}, {0, K, 'b'}}},
        ScriptCase{"{Enter}{Esc}{Bksp}{Tab}{Ctrl+Bksp}{{",
                   {{0, K, 13}, {0, K, 27}, {0, K, 8}, {0, K, 9}, {0, K, 127}, {0, K, '{'}}},
        ScriptCase{"{Up}{Down}{Left}{Right}{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
                   {{0, X, 72},
                    {0, X, 80},
                    {0, X, 75},
                    {0, X, 77},
                    {0, X, 71},
                    {0, X, 79},
                    {0, X, 73},
                    {0, X, 81},
                    {0, X, 82},
                    {0, X, 83}}},
        ScriptCase{"{F1}{F10}{F11}{F12}", {{0, X, 59}, {0, X, 68}, {0, X, 133}, {0, X, 134}}},
        ScriptCase{"{Ctrl+A}{Ctrl+z}{Alt+Q}{Alt+A}{Alt+Z}{Alt+m}",
                   {{0, K, 1}, {0, K, 26}, {0, X, 16}, {0, X, 30}, {0, X, 44}, {0, X, 50}}},
        ScriptCase{"{enter}{ESC}", {{0, K, 13}, {0, K, 27}}},
        ScriptCase{"{Key 1}{Key 255}{Ext 0}{Ext 255}",
                   {{0, K, 1}, {0, K, 255}, {0, X, 0}, {0, X, 255}}},
        ScriptCase{"a{wait 100}b{wait 50}{wait 25}c{wait 0}d",
                   {{0, K, 'a'}, {100, K, 'b'}, {175, K, 'c'}, {175, K, 'd'}}},
        ScriptCase{"{Move 10 20}{Press L}{Release L}{wait 5}{Press R}{Release R}{Move -5 700}",
                   {{0, Kind::kMove, 10, 20},
                    {0, Kind::kPress, 0},
                    {0, Kind::kRelease, 0},
                    {5, Kind::kPress, 1},
                    {5, Kind::kRelease, 1},
                    {5, Kind::kMove, -5, 700}}}));

struct ErrorCase {
  const char* text;
  const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class KeyScriptRefuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(KeyScriptRefuses, NamingTheFaultAndItsPlace) {
  // One event is there beforehand, so the test can tell a list left alone from one that was
  // emptied or added to.
  std::vector<dos::ScriptEvent> events = {{1, Kind::kKey, 'q', 0}};
  std::string error;
  EXPECT_FALSE(dos::parse_key_script(GetParam().text, &events, &error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(events.size(), 1u);  // untouched
}

// The place is that of the opening brace, counted from 1: eleven letters stand before {Foo}, so it
// is at 12. A second { before the } leaves the first one unclosed. A known name with a wrong
// number gets a different message from an unknown name, and a line end inside a name is shown as
// \x0A, which keeps the error on one line.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptRefuses,
    testing::Values(
        ErrorCase{"abcdefghijk{Foo}", "key script: unknown key {Foo} at character 12"},
        ErrorCase{"{En\nter}", "key script: unknown key {En\\x0Ater} at character 1"},
        ErrorCase{"{Enter", "key script: unclosed { at character 1"},
        ErrorCase{"x{Up{Down}", "key script: unclosed { at character 2"},
        ErrorCase{"{}", "key script: unknown key {} at character 1"},
        ErrorCase{"{F13}", "key script: unknown key {F13} at character 1"},
        ErrorCase{"{F0}", "key script: unknown key {F0} at character 1"},
        ErrorCase{"{Ctrl+1}", "key script: unknown key {Ctrl+1} at character 1"},
        ErrorCase{"{Alt+AB}", "key script: unknown key {Alt+AB} at character 1"},
        ErrorCase{"{Press M}", "key script: unknown key {Press M} at character 1"},
        ErrorCase{"{Key 0}", "key script: bad number in {Key 0} at character 1"},
        ErrorCase{"{Key 256}", "key script: bad number in {Key 256} at character 1"},
        ErrorCase{"{Ext -1}", "key script: bad number in {Ext -1} at character 1"},
        ErrorCase{"{Key}", "key script: bad number in {Key} at character 1"},
        ErrorCase{"{wait x}", "key script: bad number in {wait x} at character 1"},
        ErrorCase{"{wait -5}", "key script: bad number in {wait -5} at character 1"},
        ErrorCase{"{wait 10 20}", "key script: bad number in {wait 10 20} at character 1"},
        ErrorCase{"{Move 10}", "key script: bad number in {Move 10} at character 1"},
        ErrorCase{"{Move 1 99999}", "key script: bad number in {Move 1 99999} at character 1"}));

TEST(KeyScript, AByteZeroCannotBeTyped) {
  std::string error;
  // The length is given because the string would otherwise stop before the zero. No list is
  // passed: the parser may be asked for the error alone.
  EXPECT_FALSE(dos::parse_key_script(std::string("ab\0", 3), nullptr, &error));
  EXPECT_NE(error.find("at character 3"), std::string::npos) << error;
}

}  // namespace
