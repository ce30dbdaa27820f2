// The door's parts that need no caller: telnet, the terminal's answers, the
// half blocks, the BBS cells' bytes and the inbox's names.
#include <gtest/gtest.h>

#include <string>

#include "dos/door/caller_replies.h"
#include "dos/door/half_blocks.h"
#include "dos/system/inbox.h"
#include "dos/door/telnet_link.h"
#include "dos/terminal/encoders.h"

namespace dos::door {
namespace {

// Telnet's command bytes, kept as char so that they can stand in a std::string's braces without
// narrowing.
constexpr char IAC = '\xff', WILL = '\xfb', DO = '\xfd', SB = '\xfa', SE = '\xf0';
constexpr char NAWS = 31;

TEST(Telnet, IacIsDoubledOutAndUndoubledIn) {
  TelnetLink link;
  // Discards anything queued so far, so the comparison below sees the sent bytes alone.
  link.take_output();
  // The literal is split because b is a hex digit and would be read as part of the \xff escape.
  link.send(
      std::string("a\xff"
                  "b",
                  3));
  EXPECT_EQ(link.take_output(), std::string("a\xff\xff"
                                            "b",
                                            4));
  std::string data;
  const std::string in("x\xff\xffy", 4);
  link.receive(in.data(), in.size(), &data);
  EXPECT_EQ(data, std::string("x\xffy", 3));
}

TEST(Telnet, EnterAsCrLfOrCrNulIsOneCr) {
  // The second string needs its length, or the NUL would end it after the CR.
  for (const std::string& enter : {std::string("\r\n"), std::string("\r\0", 2)}) {
    TelnetLink link;
    std::string data;
    const std::string in = "ab" + enter + "c";
    // Split between the CR and what follows it, as a packet may be.
    link.receive(in.data(), 3, &data);
    // The link has to remember the CR between calls to drop the LF or NUL that opens this part.
    // The received text is appended: data holds "ab\r" already and gains "c".
    link.receive(in.data() + 3, in.size() - 3, &data);
    EXPECT_EQ(data, "ab\rc");
  }
}

TEST(Telnet, OffersEchoSgaBinaryAndAsksForTheSize) {
  TelnetLink link;
  link.start();
  const std::string out = link.take_output();
  EXPECT_NE(out.find(std::string{IAC, WILL, 1}), std::string::npos);       // ECHO
  EXPECT_NE(out.find(std::string{IAC, WILL, 3}), std::string::npos);       // SGA
  EXPECT_NE(out.find(std::string({IAC, WILL, 0}, 3)), std::string::npos);  // BINARY
  EXPECT_NE(out.find(std::string{IAC, DO, NAWS}), std::string::npos);
}

TEST(Telnet, NawsGivesTheSize) {
  TelnetLink link;
  link.start();
  std::string data;
  // Width and height are two bytes each, high byte first: 0x0050 is 80 and 0x0019 is 25. The k
  // after IAC SE shows that plain data resumes once the subnegotiation closes.
  const std::string in = std::string{IAC, WILL, NAWS, IAC, SB, NAWS} +
                         std::string("\0\x50\0\x19", 4) + std::string{IAC, SE} + "k";
  link.receive(in.data(), in.size(), &data);
  EXPECT_EQ(data, "k");
  EXPECT_EQ(link.columns(), 80);
  EXPECT_EQ(link.rows(), 25);
  // Reading the flag clears it, so one size report is acted on once.
  EXPECT_TRUE(link.take_resized());
  EXPECT_FALSE(link.take_resized());
}

TEST(CallerReplies, CursorReportsAndFeaturesAreTakenOutOfTheKeys) {
  ReplyFilter filter;
  CallerReplies replies;
  // The first c ends the features answer and the second is a typed key. The arrow key's sequence
  // also starts with Esc [ but is no answer, so it stays among the keys.
  EXPECT_EQ(filter.take("a\x1b[24;80Rb\x1b[<1;2;3;4;5cc\x1b[A", &replies), "abc\x1b[A");
  EXPECT_TRUE(replies.cursor_reported);
  EXPECT_EQ(replies.cursor_row, 24);
  EXPECT_EQ(replies.cursor_column, 80);
  EXPECT_TRUE(replies.features);
  EXPECT_TRUE(replies.sixel);
}

TEST(CallerReplies, AReportSplitOverTwoReadsWaitsForItsRest) {
  ReplyFilter filter;
  CallerReplies replies;
  // The x goes out at once; only the unfinished sequence is held back.
  EXPECT_EQ(filter.take("x\x1b[25;", &replies), "x");
  EXPECT_TRUE(filter.holding());
  EXPECT_EQ(filter.take("80R", &replies), "");
  EXPECT_EQ(replies.cursor_row, 25);
  // A lone Esc is the Esc key once its wait is over.
  EXPECT_EQ(filter.take("\x1b", &replies), "");
  // take cannot tell a lone Esc from the start of a sequence, so it holds it until flush gives it
  // up as a key.
  EXPECT_EQ(filter.flush(), "\x1b");
}

TEST(CallerReplies, NoSixelWithoutFeatureFour) {
  ReplyFilter filter;
  CallerReplies replies;
  filter.take("\x1b[<1;2;3c", &replies);
  // Any features answer sets this; sixel needs a 4 in the list, and 1;2;3 has none.
  EXPECT_TRUE(replies.features);
  EXPECT_FALSE(replies.sixel);
}

TEST(HalfBlocks, TwoColoursInACellAreAHalfBlockOverADarkBackground) {
  // A text cell covers 4 by 8 pixels here, so each half is a 4 by 4 square. Pixels hold palette
  // indexes, which colour_of turns into text colours.
  uint8_t memory[kVgaBytes] = {};
  uint8_t colour_of[256] = {};
  colour_of[1] = 14;  // yellow
  colour_of[2] = 1;   // blue
  // The top half of the first cell yellow, the bottom blue.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) memory[y * kVgaWidth + x] = 1;
  for (int y = 4; y < 8; ++y)
    for (int x = 0; x < 4; ++x) memory[y * kVgaWidth + x] = 2;
  terminal::CellScreen screen;
  screen.reset(80, 25);
  put_half_blocks(memory, colour_of, {0, 0, 80, 25}, &screen);
  const terminal::TermCell& cell = screen.at(0, 0);
  // The upper half block paints its top in the foreground and leaves the bottom to the background.
  // Bright yellow has to be the foreground, since backgrounds are limited to the dark colours.
  EXPECT_EQ(cell.ch, 0x2580u);
  EXPECT_EQ(cell.fg.value, 14u);
  EXPECT_EQ(cell.bg.value, 1u);
  // Both halves are colour 0 here, so the cell is a plain space.
  EXPECT_EQ(screen.at(1, 0).ch, static_cast<uint32_t>(' '));
}

TEST(HalfBlocks, BackgroundsAreDarkColoursOnly) {
  // The second argument restricts the choice to colours 0 to 7, so white falls from 15 to light
  // grey, 7.
  EXPECT_EQ(nearest_text_colour(0xFFFFFF, false), 15);
  EXPECT_EQ(nearest_text_colour(0xFFFFFF, true), 7);
  EXPECT_EQ(nearest_text_colour(0x0000AA, true), 1);
}

TEST(BbsCells, Cp437BytesBoldForBrightAndNoLastCell) {
  // shown is never sized, so it holds nothing that matches next and the cells count as changed.
  terminal::CellScreen next, shown;
  next.reset(3, 2);
  next.at(0, 0) = {0x2580, {terminal::Colour::kText, 14}, {terminal::Colour::kText, 1}, false};
  next.at(1, 0) = {'a', {terminal::Colour::kText, 7}, {terminal::Colour::kText, 0}, false};
  next.at(2, 1) = {'z', {terminal::Colour::kText, 7}, {terminal::Colour::kText, 0}, false};
  std::string out;
  terminal::append_changes(next, &shown, &out, terminal::kBbsEncoding);
  // Colour 14 is 8 + 6: the 8 becomes bold, and 6 becomes 33 because ANSI swaps the red and blue
  // bits. By the same swap blue, 1, is 44 as a background. 0xDF is the upper half block in code
  // page 437.
  EXPECT_NE(out.find("\x1b[0;1;33;44m\xdf"), std::string::npos) << out;
  // Bright to dim: a reset, never SGR 22.
  EXPECT_NE(out.find("\x1b[0;37;40ma"), std::string::npos) << out;
  // The bottom right cell is left out, as printing there can scroll a terminal.
  EXPECT_EQ(out.find('z'), std::string::npos);
  // Bright colours must not use codes 90 to 97, which older terminals may not know.
  EXPECT_EQ(out.find("\x1b[9"), std::string::npos);
}

TEST(Inbox, AliasesBecomeSafeNames) {
  // Spaces become underscores; slashes, dots and bytes above ASCII are dropped, so an alias cannot
  // climb out of the inbox. A name with no letter or digit left becomes "caller".
  const std::pair<const char*, const char*> kNames[] = {
      {"Night Owl", "Night_Owl"}, {"../../etc", "etc"}, {"", "caller"},   {"...", "caller"},
      {"a/b\\c", "abc"},          {"\xe9t\xe9", "t"},   {"-_-", "caller"}};
  for (const auto& [alias, safe] : kNames) EXPECT_EQ(safe_caller_name(alias), safe) << alias;
  DropFile drop;
  drop.user_number = 7;
  drop.alias = "Night Owl";
  // The user number keeps callers apart when their aliases reduce to the same name.
  EXPECT_EQ(caller_folder("/srv/inbox", drop), "/srv/inbox/7-Night_Owl");
}

}  // namespace
}  // namespace dos::door
