// The terminal front end's parts: the bytes that change the screen, where
// the picture goes, the terminal's answers, keys and mouse reports, and the
// picture encoder.
#include <gtest/gtest.h>
#include <termkey.h>

#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"

using namespace dos::terminal;
using dos::BiosKey;

namespace {

CellScreen Blank(int columns, int rows) {
  CellScreen s;
  s.reset(columns, rows);
  return s;
}

// Counts the non-overlapping occurrences of piece in text.
int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size()))
    ++n;
  return n;
}

// ---- Only what changed is sent --------------------------------------------

TEST(Changes, AFirstScreenIsSentWholeAndAnUnchangedOneSendsNothing) {
  CellScreen next = Blank(4, 2), shown;
  std::string out;
  append_changes(next, &shown, &out);
  EXPECT_EQ(Count(out, " "), 8) << "every cell once";
  EXPECT_EQ(Count(out, "\x1b[1;1H"), 1);
  EXPECT_EQ(Count(out, "\x1b[2;1H"), 1) << "a new row, a new position";
  EXPECT_EQ(Count(out, "\x1b[0;37;40m"), 1) << "one colour change for one look";
  EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
  out.clear();
  append_changes(next, &shown, &out);
  EXPECT_EQ(out, "");
}

TEST(Changes, OneChangedCellIsOneMoveOneLookAndOneCharacter) {
  CellScreen next = Blank(80, 25), shown;
  std::string out;
  append_changes(next, &shown, &out);
  next.at(10, 3).ch = 0x2592;  // a shade, beyond ASCII
  next.at(10, 3).fg = {Colour::kText, 14};
  next.at(11, 3).ch = 'x';
  next.at(11, 3).fg = {Colour::kText, 14};
  next.at(40, 20).ch = 'y';
  next.at(40, 20).bg = {Colour::kRgb, 0x102030};
  out.clear();
  append_changes(next, &shown, &out);
  EXPECT_EQ(out,
            "\x1b[4;11H\x1b[0;93;40m\xe2\x96\x92x"  // neighbours share the move and the look
            "\x1b[21;41H\x1b[0;37;48;2;16;32;48my\x1b[0m");
}

TEST(Changes, AScreenOfAnotherSizeIsSentWhole) {
  CellScreen shown;
  std::string out;
  append_changes(Blank(10, 3), &shown, &out);
  out.clear();
  append_changes(Blank(12, 3), &shown, &out);
  EXPECT_EQ(Count(out, " "), 36);
}

TEST(Changes, TheConsoleKeepsItsColoursAndCodePage) {
  dos::Cell cells[dos::kConsoleRows * dos::kConsoleColumns];
  for (auto& c : cells) c = {' ', 0x07};
  cells[0] = {0xC9, 0x1E};  // a double corner, yellow on blue
  cells[1] = {'A', 0x8C};   // blinking light red on black
  cells[2] = {0, 0x70};     // code 0 shows a blank
  CellScreen screen = Blank(100, 40);
  put_console(cells, 10, 7, &screen);
  EXPECT_EQ(screen.at(10, 7).ch, 0x2554u);
  EXPECT_EQ(screen.at(10, 7).fg, (Colour{Colour::kText, 14}));
  EXPECT_EQ(screen.at(10, 7).bg, (Colour{Colour::kText, 1}));
  EXPECT_TRUE(screen.at(11, 7).blink);
  EXPECT_EQ(screen.at(11, 7).bg, (Colour{Colour::kText, 0})) << "bit 7 blinks, it is no colour";
  EXPECT_EQ(screen.at(12, 7).ch, static_cast<uint32_t>(' '));
  CellScreen shown;
  std::string out;
  append_changes(screen, &shown, &out);
  EXPECT_NE(out.find("\x1b[0;93;44m\xe2\x95\x94"), std::string::npos) << "SGR in ANSI order";
  EXPECT_NE(out.find("\x1b[0;91;40;5mA"), std::string::npos);
}

// One line that says only what is missing: columns, rows, or both.
TEST(Changes, ATooSmallTerminalGetsOneLine) {
  const struct {
    int columns, rows, need_rows;
    const char* line;
  } cases[] = {
      {60, 20, 25, "zentar needs 80 x 25; this terminal is 60 x 20"},
      {60, 20, 10, "zentar needs 80 columns; this terminal has 60"},
      {80, 8, 10, "zentar needs 10 rows; this terminal has 8"},
  };
  for (const auto& c : cases) {
    CellScreen screen = Blank(c.columns, c.rows);
    put_too_small_notice(80, c.need_rows, &screen);
    std::string row;
    for (int column = 0; column < c.columns; ++column)
      row += static_cast<char>(screen.at(column, 0).ch);
    EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.line);
    for (int r = 1; r < c.rows; ++r) EXPECT_EQ(screen.at(0, r).ch, static_cast<uint32_t>(' '));
  }
}

TEST(Changes, AConsoleWhoseLastRowsAreBlankFitsFewerRows) {
  struct Case {
    const char* what;
    int row, column;  // a cell written (row 0: none), from 1
    uint8_t character, attribute;
    int cursor_row, rows;
  };
  const Case cases[] = {
      {"nothing", 0, 0, 0, 0, 1, 1},
      {"the start-up report", 9, 1, 'H', 0x07, 10, 10},
      {"text on the last row", 25, 80, 'x', 0x07, 1, 25},
      {"a coloured blank", 24, 3, ' ', 0x17, 1, 24},
      {"a blank in grey on black", 25, 3, 0xFF, 0x0F, 2, 2},
      {"the cursor alone", 0, 0, 0, 0, 25, 25},
  };
  for (const Case& c : cases) {
    std::vector<dos::Cell> cells(dos::kConsoleRows * dos::kConsoleColumns, dos::Cell{' ', 0x07});
    if (c.row > 0)
      cells[(c.row - 1) * dos::kConsoleColumns + c.column - 1] = {c.character, c.attribute};
    EXPECT_EQ(console_rows_in_use(cells.data(), c.cursor_row), c.rows) << c.what;
  }
}

// ---- Where the picture goes -----------------------------------------------

struct Fit {
  int columns, rows, cell_w, cell_h;
  bool reserve;
  CellArea area;
};

TEST(Picture, FillsTheTerminalAtFourToThreeForTheCellsShape) {
  const Fit fits[] = {
      // Cells twice as tall as wide: 4:3 is 8 cells across for 3 down.
      {100, 40, 1, 2, false, {0, 1, 100, 38}},
      {200, 40, 1, 2, false, {46, 0, 107, 40}},
      // Pixels of 10 x 20 say the same; the last row is kept free for images.
      {120, 40, 10, 20, true, {8, 0, 104, 39}},
      // Square cells: 4 across for 3 down.
      {80, 60, 8, 8, false, {0, 0, 80, 60}},
      {100, 60, 8, 8, false, {10, 0, 80, 60}},
      // Tiny terminals still get at least one cell.
      {1, 1, 1, 2, true, {0, 0, 1, 1}},
  };
  for (const Fit& f : fits) {
    EXPECT_EQ(picture_cells(f.columns, f.rows, f.cell_w, f.cell_h, f.reserve), f.area)
        << f.columns << " x " << f.rows;
  }
  EXPECT_EQ(console_cells_area(100, 40), (CellArea{10, 7, 80, 25}));
  EXPECT_EQ(console_cells_area(80, 25), (CellArea{0, 0, 80, 25}));
}

TEST(Picture, CellsMapToTheMouseDriversUnits) {
  const CellArea area{10, 1, 80, 25};
  int x = -1, y = -1;
  driver_units_at_cell(area, 10, 1, &x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  driver_units_at_cell(area, 89, 25, &x, &y);
  EXPECT_EQ(x, 636);
  EXPECT_EQ(y, 196);
  driver_units_at_cell(area, 0, 99, &x, &y);  // outside: clamped to the edge
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 196);
}

// ---- What the terminal answered -------------------------------------------

TEST(Replies, DecideTheGraphicsAndKeepWhatWasTyped) {
  struct Case {
    std::string bytes;
    bool attributes, sixel, kitty;
    int cell_w, cell_h;
    std::string other;
    Graphics graphics;
  };
  const Case cases[] = {
      {"\x1b[?1;2c", true, false, false, 0, 0, "", Graphics::kSymbols},
      {"\x1b[?63;1;2;4;6;9;15;22c", true, true, false, 0, 0, "", Graphics::kSixel},
      {"\x1b[6;20;10t\x1b[?62;4c", true, true, false, 10, 20, "", Graphics::kSixel},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", true, true, true, 0, 0, "", Graphics::kKitty},
      {"\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62c", true, false, false, 0, 0, "", Graphics::kSymbols},
      // Keys typed while the answers came, and an answer not finished yet.
      {"a\x1b[A\x1b[?62;4", false, false, false, 0, 0, "a\x1b[A\x1b[?62;4", Graphics::kSymbols},
      // The 4 of sixel is a parameter, not the terminal's class (the first).
      {"\x1b[?4;1c", true, false, false, 0, 0, "", Graphics::kSymbols},
      // The answer to the request for 256 sixel colour registers.
      {"\x1b[?1;0;256S\x1b[?63;4c", true, true, false, 0, 0, "", Graphics::kSixel},
  };
  for (const Case& c : cases) {
    const TerminalReplies r = parse_replies(c.bytes);
    EXPECT_EQ(r.attributes, c.attributes) << c.bytes.substr(1);
    EXPECT_EQ(r.sixel, c.sixel) << c.bytes.substr(1);
    EXPECT_EQ(r.kitty, c.kitty) << c.bytes.substr(1);
    EXPECT_EQ(r.cell_w, c.cell_w) << c.bytes.substr(1);
    EXPECT_EQ(r.cell_h, c.cell_h) << c.bytes.substr(1);
    EXPECT_EQ(r.other, c.other) << c.bytes.substr(1);
    EXPECT_EQ(choose_graphics(r), c.graphics) << c.bytes.substr(1);
  }
  EXPECT_EQ(parse_replies("\x1b[?1;0;256S\x1b[?63;4c").colour_registers, 256);
  EXPECT_EQ(parse_replies("\x1b[?1;3;0S\x1b[?63;4c").colour_registers, 0) << "refused";
  // A number beyond any size is held at a large one, never wrapped round.
  EXPECT_GT(parse_replies("\x1b[?1;0;99999999999999S\x1b[?63;4c").colour_registers, 256);
  EXPECT_TRUE(truecolor_terminal("truecolor"));
  EXPECT_TRUE(truecolor_terminal("24bit"));
  EXPECT_FALSE(truecolor_terminal(nullptr));
  EXPECT_FALSE(truecolor_terminal("256"));
}

TEST(Replies, TellWhetherSixelImagesShareTheirColourRegisters) {
  using Sharing = RegisterSharing;
  struct Case {
    std::string bytes;
    int mode;
    std::string other;
    Sharing sharing;
  };
  const Case cases[] = {
      {"\x1b[?1070;1$y\x1b[?63;4c", 1, "", Sharing::kMadeShared},
      {"\x1b[?1070;2$y\x1b[?63;4c", 2, "", Sharing::kShared},
      {"\x1b[?1070;3$y\x1b[?63;4c", 3, "", Sharing::kPrivate},
      {"\x1b[?1070;4$y\x1b[?63;4c", 4, "", Sharing::kShared},
      {"\x1b[?1070;0$y\x1b[?63;4c", 0, "", Sharing::kPrivate},
      {"\x1b[?63;4c", 0, "", Sharing::kPrivate},
      // Another mode's answer, and one out of range, tell nothing.
      {"\x1b[?1069;1$y\x1b[?63;4c", 0, "", Sharing::kPrivate},
      {"\x1b[?1070;7$y\x1b[?63;4c", 0, "", Sharing::kPrivate},
      // An answer not finished yet is kept with the keys.
      {"\x1b[?1070;1$", 0, "\x1b[?1070;1$", Sharing::kPrivate},
  };
  Multiplexer tmux;
  tmux.kind = Multiplexer::kTmux, tmux.passthrough = true;
  for (const Case& c : cases) {
    const TerminalReplies r = parse_replies(c.bytes);
    EXPECT_EQ(r.private_registers_mode, c.mode) << c.bytes.substr(1);
    EXPECT_EQ(r.other, c.other) << c.bytes.substr(1);
    EXPECT_EQ(register_sharing(r, Multiplexer{}), c.sharing) << c.bytes.substr(1);
    // tmux answers for itself, not for the terminal outside it.
    EXPECT_EQ(register_sharing(r, tmux), Sharing::kPrivate) << c.bytes.substr(1);
  }
  // The mode reset for the run is set again when the terminal is given back.
  EXPECT_EQ(std::string(graphics_undo(Graphics::kSixel, Multiplexer{}, Sharing::kMadeShared)),
            "\x1b\\\x1b[?1;2S\x1b[?1070h\x1b[0 q");
  EXPECT_EQ(std::string(graphics_undo(Graphics::kSixel, Multiplexer{}, Sharing::kShared)),
            "\x1b\\\x1b[?1;2S\x1b[0 q");
}

// ---- Keys -----------------------------------------------------------------

class Keys : public testing::Test {
 protected:
  void SetUp() override {
    tk_ = termkey_new_abstract("xterm", TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP);
    ASSERT_NE(tk_, nullptr);
    termkey_set_canonflags(tk_, TERMKEY_CANON_DELBS);
  }
  void TearDown() override { termkey_destroy(tk_); }

  // The BIOS keys of everything in bytes, a lone Esc included.
  std::vector<BiosKey> Read(const std::string& bytes) {
    termkey_push_bytes(tk_, bytes.data(), bytes.size());
    std::vector<BiosKey> keys;
    TermKeyKey key;
    TermKeyResult r;
    while ((r = termkey_getkey(tk_, &key)) == TERMKEY_RES_KEY) keys.push_back(bios_key_for(key));
    if (r == TERMKEY_RES_AGAIN && termkey_getkey_force(tk_, &key) == TERMKEY_RES_KEY)
      keys.push_back(bios_key_for(key));
    return keys;
  }
  TermKey* tk_ = nullptr;
};

BiosKey O(uint8_t code) { return {BiosKey::kOrdinary, code}; }
BiosKey E(uint8_t scan) { return {BiosKey::kExtended, scan}; }

TEST_F(Keys, EveryKeyTheProgramReadsGivesTheWindowsCode) {
  struct Case {
    const char* name;
    std::string bytes;
    BiosKey key;
  };
  const Case cases[] = {
      {"a", "a", O('a')},
      {"{", "{", O('{')},
      {"space", " ", O(' ')},
      {"e acute, typed as text", "\xc3\xa9", BiosKey{}},
      {"no such code", "\xe2\x82\xac", BiosKey{}},
      {"Enter", "\r", O(13)},
      {"Tab", "\t", O(9)},
      {"Backspace as DEL", "\x7f", O(8)},
      {"Backspace as BS", "\x08", O(8)},
      {"Esc", "\x1b", O(27)},
      {"Up", "\x1b[A", E(72)},
      {"Down", "\x1b[B", E(80)},
      {"Right", "\x1b[C", E(77)},
      {"Left", "\x1b[D", E(75)},
      {"Up, application mode", "\x1bOA", E(72)},
      {"Home", "\x1b[H", E(71)},
      {"End", "\x1b[F", E(79)},
      {"Home as 1~", "\x1b[1~", E(71)},
      {"End as 4~", "\x1b[4~", E(79)},
      {"Ins", "\x1b[2~", E(82)},
      {"Del", "\x1b[3~", E(83)},
      {"PgUp", "\x1b[5~", E(73)},
      {"PgDn", "\x1b[6~", E(81)},
      {"F1", "\x1bOP", E(59)},
      {"F4", "\x1bOS", E(62)},
      {"F5", "\x1b[15~", E(63)},
      {"F10", "\x1b[21~", E(68)},
      {"F11", "\x1b[23~", E(133)},
      {"F12", "\x1b[24~", E(134)},
      {"Ctrl+A", "\x01", O(1)},
      {"Ctrl+Z", "\x1a", O(26)},
      {"Alt+X", "\x1bx", E(45)},
      {"Alt+Shift+Q", "\x1bQ", E(16)},
      {"Alt+1 types 1",
       "\x1b"
       "1",
       O('1')},
      {"Ctrl+Up is Up", "\x1b[1;5A", E(72)},
  };
  for (const Case& c : cases) {
    const std::vector<BiosKey> keys = Read(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << c.name;
    EXPECT_EQ(keys[0], c.key) << c.name << ": " << keys[0].kind << " " << int(keys[0].code);
  }
}

TEST_F(Keys, ATypedLineArrivesWholeAndInOrder) {
  const std::vector<BiosKey> keys = Read("{ZB}\r\x1b[Ay");
  const std::vector<BiosKey> expected = {O('{'), O('Z'), O('B'), O('}'), O(13), E(72), O('y')};
  EXPECT_EQ(keys, expected);
}

TEST(Mouse, SgrReportsAreTakenOutOfTheKeys) {
  MouseReports filter;
  std::vector<MouseReport> reports;
  // A press, a key, a right press, a drag, a release; then one report cut
  // in two by the link.
  std::string rest =
      filter.take("\x1b[<0;12;5Ma\x1b[<2;3;4M\x1b[<32;13;5M\x1b[<0;13;5m\x1b[<0;1", &reports);
  EXPECT_EQ(rest, "a");
  EXPECT_TRUE(filter.holding());
  rest = filter.take("0;2M\x1b[A", &reports);
  EXPECT_EQ(rest, "\x1b[A") << "an arrow is no report";
  EXPECT_FALSE(filter.holding());
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0].button, 0);
  EXPECT_FALSE(reports[0].released);
  EXPECT_EQ(reports[0].column, 12);
  EXPECT_EQ(reports[0].line, 5);
  EXPECT_EQ(reports[1].button, 2);
  EXPECT_TRUE(reports[2].motion);
  EXPECT_TRUE(reports[3].released);
  EXPECT_EQ(reports[4].column, 10);
  EXPECT_EQ(reports[4].line, 2);
  // A lone Esc is kept back until the wait is over, then given up whole.
  reports.clear();
  EXPECT_EQ(filter.take("\x1b", &reports), "");
  EXPECT_TRUE(filter.holding());
  EXPECT_EQ(filter.flush(), "\x1b");
  EXPECT_EQ(filter.take("\x1b[<x", &reports), "\x1b[<x") << "no report after all";
  EXPECT_TRUE(reports.empty());
}

// ---- The picture encoder --------------------------------------------------

// A picture: black, with a red block at the top left quarter.
std::vector<uint8_t> RedCorner() {
  std::vector<uint8_t> memory(dos::kVgaBytes, 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) memory[y * 320 + x] = 4;
  return memory;
}

TEST(Encoder, SymbolsDrawThePictureIntoItsArea) {
  dos::DacEntry dac[256] = {};
  dac[4] = {63, 0, 0};
  std::vector<uint8_t> rgba(dos::kVgaBytes * 4);
  graphics_rgba(RedCorner().data(), dac, rgba.data());
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[3], 255);
  for (bool truecolor : {true, false}) {
    PictureEncoder encoder(Graphics::kSymbols, truecolor);
    CellScreen screen = Blank(100, 40);
    const CellArea area{2, 1, 96, 36};
    encoder.draw_symbols(rgba.data(), area, &screen);
    const TermCell& red = screen.at(10, 5);
    const TermCell& black = screen.at(90, 30);
    // A cell in the red quarter shows red, in one colour or the other.
    const Colour want_red =
        truecolor ? Colour{Colour::kRgb, 0xFF0000} : Colour{Colour::kIndexed, 196};
    EXPECT_TRUE(red.fg == want_red || red.bg == want_red) << truecolor;
    EXPECT_NE(black.fg, want_red);
    EXPECT_NE(black.bg, want_red);
    EXPECT_EQ(screen.at(0, 0), TermCell{}) << "outside the area nothing is drawn";
  }
}

TEST(Encoder, PixelImagesAreOneSequenceOfTheAreasSize) {
  dos::DacEntry dac[256] = {};
  dac[4] = {63, 0, 0};
  std::vector<uint8_t> rgba(dos::kVgaBytes * 4);
  graphics_rgba(RedCorner().data(), dac, rgba.data());
  PictureEncoder sixel(Graphics::kSixel, true);
  std::string out;
  sixel.append_image(RedCorner().data(), dac, CellArea{0, 0, 40, 15}, 8, 16, &out);
  ASSERT_GT(out.size(), 20u);
  EXPECT_EQ(out.substr(0, 2), "\x1bP");
  EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
  EXPECT_NE(out.find("\"1;1;320;240"), std::string::npos) << "40 x 15 cells of 8 x 16 pixels";
  EXPECT_NE(out.find(";2;100;0;0"), std::string::npos) << "the red, in percent";
  PictureEncoder kitty(Graphics::kKitty, true);
  out.clear();
  kitty.append_image(RedCorner().data(), dac, CellArea{0, 0, 40, 15}, 8, 16, &out);
  EXPECT_EQ(out.substr(0, 3), "\x1b_G");
  EXPECT_NE(out.find("c=40"), std::string::npos);
  EXPECT_NE(out.find("r=15"), std::string::npos);
}

}  // namespace
