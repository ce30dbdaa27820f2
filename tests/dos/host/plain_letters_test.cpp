// The plain letters: the one table over its cases, every answer printable
// ASCII, and broken UTF-8 left out without being named.
#include "dos/host/plain_letters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/plain_letter_cases.h"

namespace {

TEST(PlainLetters, EveryCaseIsTypedInPlainLettersAndTheRestNamedOnce) {
  for (const PlainLetterCase& c : kPlainLetterCases) {
    const dos::PlainText plain = dos::plain_text(c.given);
    EXPECT_EQ(plain.ascii, c.typed) << c.given;
    EXPECT_EQ(plain.left_out, c.left_out) << c.given;
  }
}

TEST(PlainLetters, EveryPlainFormIsPrintableAscii) {
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    const char* plain = dos::plain_form(c);
    if (plain == nullptr) continue;
    for (const char* p = plain; *p != 0; ++p)
      ASSERT_TRUE(*p >= 32 && *p <= 126) << "U+" << std::hex << c << " gives " << plain;
    ASSERT_LE(std::strlen(plain), 3u) << std::hex << c;
  }
}

TEST(PlainLetters, AsciiAndControlsAsTheFormTakesThem) {
  const struct {
    uint32_t character;
    const char* plain;  // null: none
  } cases[] = {
      {'a', "a"},        {'~', "~"},         {' ', " "},    {'\t', " "},       {'\n', ""},
      {'\r', ""},        {0x1B, ""},         {0x7F, ""},    {0x85, ""},        {0xE9, "e"},
      {0xDF, "ss"},      {0xF8, "o"},        {0xA0, " "},   {0x2026, "..."},   {0x2019, "'"},
      {0x2014, "-"},     {0xFEFF, ""},       {0xFF41, "a"}, {0x263A, nullptr}, {0x20AC, nullptr},
      {0x4E2D, nullptr}, {0x1F600, nullptr},
  };
  for (const auto& c : cases) {
    const char* plain = dos::plain_form(c.character);
    if (c.plain == nullptr)
      EXPECT_EQ(plain, nullptr) << std::hex << c.character;
    else
      EXPECT_STREQ(plain, c.plain) << std::hex << c.character;
  }
}

TEST(PlainLetters, BrokenUtf8IsLeftOutUnnamed) {
  const struct {
    std::string given, typed;
  } cases[] = {
      {"a\xC3", "a"},                // cut off
      {"a\xC3z", "az"},              // a lead byte without its follower
      {"\xC0\xAFx", "x"},            // overlong '/'
      {"\xED\xA0\x80y", "y"},        // a surrogate
      {"\xF4\x90\x80\x80q", "q"},    // beyond Unicode
      {"\x80\xBF\xFE\xFFok", "ok"},  // bytes that start nothing
      {"\xF0\x9F\x98\x80", ""},      // a whole emoji is named, below
  };
  for (const auto& c : cases) {
    const dos::PlainText plain = dos::plain_text(c.given);
    EXPECT_EQ(plain.ascii, c.typed);
    if (c.typed.empty())
      EXPECT_EQ(plain.left_out, "\xF0\x9F\x98\x80");
    else
      EXPECT_EQ(plain.left_out, "");
  }
}

}  // namespace
