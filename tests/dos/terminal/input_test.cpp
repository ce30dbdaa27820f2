// The terminal's input path: the filter in front of libtermkey, and the
// whole way from bytes to BIOS keys, mouse reports and pasted text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/terminal/input_filter.h"
#include "dos/terminal/terminal_input.h"

using dos::BiosKey;
using dos::terminal::InputFilter;
using dos::terminal::InputPiece;
using dos::terminal::MouseReport;
using dos::terminal::TerminalInput;

namespace {

// Feeds terminal bytes to InputFilter, and then to the whole TerminalInput, and compares what
// comes out with lists written by hand. The filter tests build the expected pieces with short
// helpers, run a new filter over the bytes and compare both lists as readable text. The tests of
// the whole path hand TerminalInput an InputEvents object that counts or records the calls it
// gets. Several cases depend on state held between calls: bytes that could still grow into a
// sequence stay back until more arrive or the wait is given up.
InputPiece K(const std::string& bytes) { return {InputPiece::kKeys, bytes}; }
InputPiece M(const std::string& bytes) { return {InputPiece::kMouse, bytes}; }
InputPiece P(const std::string& bytes) { return {InputPiece::kPaste, bytes}; }

// The pieces of bytes arriving at once, then the wait given up.
std::vector<InputPiece> Pieces(const std::string& bytes) {
  InputFilter filter;
  std::vector<InputPiece> pieces;
  filter.take(bytes, &pieces);
  // Settles what take() held back: a lone Esc comes out as a key, an unfinished CSI or UTF-8
  // character is dropped, and a paste without its end is delivered with what it has.
  filter.flush(&pieces);
  return pieces;
}

// Writes the kind, the bytes and the borders of the pieces, so that a comparison catches a wrong
// split as well as wrong bytes. Example: the Up arrow's piece shows as "K[ESC[A] ", and two pieces
// a and b show as "K[a] K[b] ", not "K[ab] ".
std::string Shown(const std::vector<InputPiece>& pieces) {
  std::string s;
  for (const InputPiece& p : pieces) {
    s += p.kind == InputPiece::kKeys ? "K[" : p.kind == InputPiece::kMouse ? "M[" : "P[";
    for (char c : p.bytes) s += c == '\x1b' ? std::string("ESC") : std::string(1, c);
    s += "] ";
  }
  return s;
}

struct FilterCase {
  const char* name;
  std::string bytes;
  std::vector<InputPiece> pieces;
};

TEST(InputFilter, LetsThroughOnlyWhatLibtermkeyReadsSafely) {
  // The q after a dropped sequence shows that the filter picks up again at the right byte: neither
  // the rest of the sequence nor the loss of the next key goes unseen. For the X10 mouse report
  // only ESC [ M is dropped, so its three spaces come through as characters. Of the 8-bit
  // controls, 9B opens a sequence as ESC [ does, while 90 opens no string here and is dropped
  // alone. The C1 literal is split because the A after \x8f would be read as another hex digit.
  const FilterCase cases[] = {
      // Keys, each a piece of its own; plain characters as one run.
      {"characters", "abc 1", {K("abc 1")}},
      {"UTF-8", "\xc3\xa9\xe2\x82\xac", {K("\xc3\xa9"), K("\xe2\x82\xac")}},
      {"controls", "\r\t\x7f\x1a", {K("\r"), K("\t"), K("\x7f"), K("\x1a")}},
      {"Esc alone", "\x1b", {K("\x1b")}},
      {"Esc Esc", "\x1b\x1b", {K("\x1b"), K("\x1b")}},
      {"Alt+x", "\x1bx", {K("\x1bx")}},
      {"Alt+O alone", "\x1bO", {K("\x1bO")}},
      {"arrows", "\x1b[A\x1b[1;5D", {K("\x1b[A"), K("\x1b[1;5D")}},
      {"SS3", "\x1bOP\x1bOA", {K("\x1bOP"), K("\x1bOA")}},
      {"function keys", "\x1b[3~\x1b[24;2~", {K("\x1b[3~"), K("\x1b[24;2~")}},
      {"modifyOtherKeys", "\x1b[27;5;97~", {K("\x1b[27;5;97~")}},
      {"CSI u", "\x1b[97;5u", {K("\x1b[97;5u")}},
      {"Shift+Tab", "\x1b[Z", {K("\x1b[Z")}},
      // What the run asked for.
      {"mouse", "\x1b[<0;12;5M\x1b[<0;12;5m", {M("\x1b[<0;12;5M"), M("\x1b[<0;12;5m")}},
      {"paste", "a\x1b[200~x\x1b[Ay\r\x1b[201~b", {K("a"), P("x\x1b[Ay\r"), K("b")}},
      // Sequences that crashed libtermkey or read an uninitialised key.
      {"intermediate space", "\x1b[ Aq", {K("q")}},
      {"intermediate quote", "\x1b[\"Fq", {K("q")}},
      {"intermediate dollar", "\x1b[$Fq", {K("q")}},
      {"number and quote", "\x1b[1\"Fq", {K("q")}},
      {"8-bit CSI", "\x9b\"Fq", {K("q")}},
      {"a negative parameter", "\x1b[27;5;-1~q", {K("q")}},
      {"an empty first parameter", "\x1b[;2uq", {K("q")}},
      {"sixel reply", "\x1b[?1;3;0Sq", {K("q")}},
      {"a private marker", "\x1b[>0;0;0Dq", {K("q")}},
      {"X10 mouse", "\x1b[M   q", {K("   q")}},
      // Replies to the start-up questions, whenever they come.
      {"kitty", "\x1b_Gi=31;OK\x1b\\q", {K("q")}},
      {"DCS", "\x1bP1$r0m\x1b\\q", {K("q")}},
      {"OSC by BEL", "\x1b]11;rgb:0/0/0\aq", {K("q")}},
      {"DA1", "\x1b[?62;4cq", {K("q")}},
      {"DECRPM", "\x1b[?1070;2$yq", {K("q")}},
      {"cell size", "\x1b[6;20;10tq", {K("q")}},
      {"window size", "\x1b[4;600;800tq", {K("q")}},
      {"focus", "\x1b[Iq", {K("q")}},
      // Unknown or broken.
      {"unknown final", "\x1b[5zq", {K("q")}},
      {"unknown function key", "\x1b[99~q", {K("q")}},
      {"modifier out of range", "\x1b[1;99Aq", {K("q")}},
      {"unknown SS3", "\x1bO!q", {K("q")}},
      {"CSI cut by a control", "\x1b[12\rq", {K("\r"), K("q")}},
      {"CSI cut by Esc", "\x1b[1\x1b[A", {K("\x1b[A")}},
      {"C1 bytes",
       "\x85\x9c\x90\x8f"
       "Aq",
       {K("Aq")}},
      {"broken UTF-8", "\xc3q\xe0\x80\x80\xed\xa0\x80\xf4\x90\x80\x80\xffq", {K("q"), K("q")}},
      {"a string cut by Esc", "\x1bPabc\x1b[A", {K("\x1b[A")}},
      {"a string cancelled", "\x1b_abc\x18q", {K("q")}},
      {"unfinished CSI at the wait's end", "\x1b[1;5", {}},
      {"unfinished UTF-8 at the wait's end", "\xe2\x82", {}},
      {"paste without its end", "\x1b[200~abc\x1b[20", {P("abc\x1b[20")}},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(Shown(Pieces(c.bytes)), Shown(c.pieces)) << c.name;
}

TEST(InputFilter, KeepsBackWhatIsNotWholeYet) {
  // One of each: a key with a modifier, a two-byte character, a mouse report, a reply to drop, a
  // paste and a plain letter. As the z completes the input, nothing is left to hold and no flush
  // is needed.
  const std::string bytes = "\x1b[1;5A\xc3\xa9\x1b[<0;1;2M\x1b_Gi=31;OK\x1b\\\x1b[200~ab\x1b[201~z";
  // The same pieces however the link cuts the bytes.
  const std::vector<InputPiece> whole = Pieces(bytes);
  // Runs from 1 to size - 1, so both parts have bytes and the cut falls once at each inner place,
  // within the paste's markers and the UTF-8 character too.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    InputFilter filter;
    std::vector<InputPiece> pieces;
    filter.take(bytes.substr(0, cut), &pieces);
    filter.take(bytes.substr(cut), &pieces);
    EXPECT_FALSE(filter.holding()) << cut;
    EXPECT_EQ(Shown(pieces), Shown(whole)) << "cut at " << cut;
  }
  InputFilter filter;
  std::vector<InputPiece> pieces;
  filter.take("\x1b", &pieces);
  EXPECT_TRUE(filter.holding());
  EXPECT_FALSE(filter.in_paste());
  // The second ESC shows that the first was a key by itself, so that one is released; the second
  // opens the paste. The text "ab" does not come out yet, because a paste is handed on whole.
  filter.take("\x1b[200~ab", &pieces);
  EXPECT_EQ(Shown(pieces), Shown({K("\x1b")}));
  EXPECT_TRUE(filter.in_paste());
}

// Strings far longer than any answer (a clipboard's OSC 52, a DCS, an APC)
// are dropped whole, their terminators too, however the link cuts them.
TEST(InputFilter, DropsAStringOfAnyLengthWhole) {
  // The lengths here all exceed 65536, so a limit of 64 KiB on a string would show as leftover
  // characters in the pieces.
  const std::string body(66000, 'Q');
  const FilterCase cases[] = {
      {"OSC 52 by BEL", "\x1b]52;c;" + body + "\aq", {K("q")}},
      {"OSC by ST", "\x1b]52;c;" + body + "\x1b\\q", {K("q")}},
      {"DCS", "\x1bP" + std::string(65540, '1') + "\x1b\\q", {K("q")}},
      {"APC", "\x1b_G" + std::string(65540, 'a') + "\x1b\\q", {K("q")}},
      {"PM", "\x1b^" + body + "\x1b\\q", {K("q")}},
      {"SOS", "\x1bX" + std::string(200000, 'z') + "\x1b\\q", {K("q")}},
  };
  for (const FilterCase& c : cases) {
    EXPECT_EQ(Shown(Pieces(c.bytes)), Shown(c.pieces)) << c.name;
    // As a pseudo-terminal hands it on: 4096 bytes at a time.
    InputFilter filter;
    std::vector<InputPiece> pieces;
    for (size_t at = 0; at < c.bytes.size(); at += 4096) {
      filter.take(c.bytes.substr(at, 4096), &pieces);
      // Every chunk but the last ends inside the string. Example: the DCS case has 2 + 65540 + 3 =
      // 65545 bytes, so 16 full chunks make 65536 and the last 9 bytes hold six digits, the
      // terminator and the q.
      if (at + 4096 < c.bytes.size()) {
        EXPECT_TRUE(filter.in_string()) << c.name << " at " << at;
      }
    }
    // No flush is called here: the terminator alone must end the string and let the q through.
    EXPECT_FALSE(filter.holding()) << c.name;
    EXPECT_EQ(Shown(pieces), Shown(c.pieces)) << c.name << " in pieces";
  }
}

// A string not yet ended is waited for as long as a paste is.
TEST(TerminalInput, AStringWaitsForItsEndAsAPasteDoes) {
  TerminalInput input("xterm");
  ASSERT_TRUE(input.ok());
  // Counts calls of every kind, so that a single zero at the end proves that neither the string's
  // body nor its terminator reached the program.
  struct Nothing : dos::terminal::InputEvents {
    void key(const BiosKey&) override { ++count; }
    void mouse(const MouseReport&) override { ++count; }
    void paste(const std::string&) override { ++count; }
    void text(const std::string&) override { ++count; }
    int count = 0;
  } events;
  // Taken while nothing is held, as the measure for the two comparisons below; wait_ms() depends
  // on the state the input is in.
  const int escape_wait = input.wait_ms();
  input.take("\x1b]52;c;" + std::string(70000, 'Q'), &events);
  EXPECT_TRUE(input.waiting());
  EXPECT_GT(input.wait_ms(), escape_wait);
  // BEL ends the OSC string, and with it the longer wait: the next Esc must not be delayed as if a
  // string were still open.
  input.take("\a", &events);
  EXPECT_EQ(events.count, 0);
  EXPECT_EQ(input.wait_ms(), escape_wait);
}

// Asks about the parameters and the final byte alone, without the ESC [ in front. The pairs sit on
// either side of a limit: modifiers 2 and 16 pass but 0 and 17 fail. Code 55296 is D800, the first
// surrogate, and 1114112 is 110000, one past the last Unicode character. An arrow takes no
// parameters or two, not a lone 1. With ~, 200 is the start of a paste and so no key.
TEST(InputFilter, KnowsTheKeysFormsOnly) {
  struct Case {
    std::string parameters;
    char final;
    bool key;
  } cases[] = {
      {"", 'A', true},
      {"1;2", 'A', true},
      {"1;16", 'H', true},
      {"2;5", 'A', false},
      {"1", 'A', false},
      {"1;0", 'A', false},
      {"1;17", 'A', false},
      {";5", 'A', false},
      {"3", '~', true},
      {"3;5", '~', true},
      {"200", '~', false},
      {"0", '~', false},
      {"27;5;65", '~', true},
      {"27;5;0", '~', false},
      {"27;5;55296", '~', false},
      {"27;5;1114112", '~', false},
      {"65", 'u', true},
      {"65;3", 'u', true},
      {"", 'u', false},
      {"99999999", '~', false},
      {"1:2", '~', false},
      {"", 'M', false},
      {"6;20;10", 't', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::terminal::known_csi_key(c.parameters, c.final), c.key)
        << "CSI " << c.parameters << c.final;
}

// ---- The whole path ------------------------------------------------------

class Recorder : public dos::terminal::InputEvents {
 public:
  void key(const BiosKey& key) override { keys.push_back(key); }
  void mouse(const MouseReport& report) override { mice.push_back(report); }
  void paste(const std::string& text) override { pastes.push_back(text); }
  void text(const std::string& utf8) override { texts.push_back(utf8); }
  // One list for each kind of event: the order within a kind is kept, but the order between, say,
  // a key and a paste is not recorded.
  std::vector<BiosKey> keys;
  std::vector<std::string> texts;
  std::vector<MouseReport> mice;
  std::vector<std::string> pastes;
};

// An ordinary key carries its character code, as in O('a') or O(27) for Esc.
BiosKey O(uint8_t code) { return {BiosKey::kOrdinary, code}; }
// An extended key carries a scan code in place of a character: below, E(72) is the Up arrow and
// E(45) is Alt+X.
BiosKey E(uint8_t scan) { return {BiosKey::kExtended, scan}; }

TEST(TerminalInput, BytesBecomeTheKeysTheMouseAndThePaste) {
  TerminalInput input("xterm");
  ASSERT_TRUE(input.ok());
  Recorder r;
  // In order: a is a key, ESC [ space A is dropped, ESC [ A is Up, the next two sequences are
  // dropped, then come the mouse report, the paste and ESC x, which is Alt+X. The last ESC could
  // still begin a sequence, so it is held and becomes a key only when the wait is given up.
  input.take("a\x1b[ A\x1b[A\x1b[;2u\x1b[>0;0;0D\x1b[<0;3;4M\x1b[200~hi\x1b[B\x1b[201~\x1bx\x1b",
             &r);
  EXPECT_TRUE(input.waiting());
  input.give_up_waiting(&r);
  EXPECT_FALSE(input.waiting());
  const std::vector<BiosKey> keys = {O('a'), E(72), E(45), O(27)};
  EXPECT_EQ(r.keys, keys);
  ASSERT_EQ(r.mice.size(), 1u);
  // The position stays as the terminal counts it, from 1; nothing is subtracted.
  EXPECT_EQ(r.mice[0].column, 3);
  EXPECT_EQ(r.mice[0].line, 4);
  // The Down arrow's bytes inside the paste stay text, which is why the list of keys above has no
  // key for them.
  EXPECT_EQ(r.pastes, std::vector<std::string>{"hi\x1b[B"});
  EXPECT_LT(input.wait_ms(), 1000);
  // The opening marker alone is enough to lengthen the wait, before any pasted text has come.
  input.take("\x1b[200~", &r);
  EXPECT_GE(input.wait_ms(), 1000) << "a paste waits longer than a key";
}

// A character beyond ASCII is text for the host's plain letters, not a key.
TEST(TerminalInput, CharactersBeyondAsciiAreTextForThePlainLetters) {
  TerminalInput input("xterm");
  ASSERT_TRUE(input.ok());
  Recorder r;
  // The literal is split because the b after \xba would be read as another hex digit.
  input.take(
      "a\xc3\xa9\xe2\x80\x99\xe2\x98\xba"
      "b",
      &r);
  EXPECT_EQ(r.keys, (std::vector<BiosKey>{O('a'), O('b')}));
  // Each character arrives in a call of its own with its whole UTF-8 bytes, even when several come
  // together.
  EXPECT_EQ(r.texts, (std::vector<std::string>{"\xc3\xa9", "\xe2\x80\x99", "\xe2\x98\xba"}));
}

}  // namespace
