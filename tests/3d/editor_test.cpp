// The boxed message and the line editor, driven through the keyboard queue.
// A front end of the test's own hands out the keys one at a time and keeps
// what the screen showed while the program waited, so each redraw is seen.
#include <string>
#include <vector>

#include "3d/global/keys.h"
#include "3d/global/misc.h"
#include "dos/front_end.h"
#include "dos/host/paste.h"
#include "dos/keyboard.h"
#include "dos/screen_words.h"
#include "dos/vga.h"
#include "tests/3d/raster_fixture.h"

namespace {

// A key as the keyboard queue holds it: a code, or 0 and a scan code.
struct Key {
  bool extended;
  uint8_t code;
};
Key K(char c) { return {false, static_cast<uint8_t>(c)}; }
Key Code(uint8_t code) { return {false, code}; }
Key Ext(uint8_t scan) { return {true, scan}; }

constexpr uint8_t kScanF1 = 59, kScanF10 = 68, kScanUp = 72, kScanDown = 80, kScanLeft = 75,
                  kScanHome = 71, kScanDelete = 83, kScanAltX = 45;

class ScriptedKeys : public dos::FrontEnd {
 public:
  std::vector<Key> keys;
  size_t next = 0;
  std::vector<std::vector<uint8_t>> screens;        // video memory at each wait
  std::vector<std::vector<dos::ScreenWord>> words;  // the screen's words at each wait
  int frames = 0;                                   // frames shown in mode 13h

  void wait_for_key() override {
    screens.emplace_back(dos::video_memory(), dos::video_memory() + kFrameBytes);
    words.push_back(dos::screen_words());
    if (next >= keys.size()) {
      ADD_FAILURE() << "the program wanted more keys";
      dos::push_key(kKeyEsc);
      return;
    }
    const Key& k = keys[next++];
    if (k.extended) {
      dos::push_extended_key(k.code);
    } else {
      dos::push_key(k.code);
    }
  }
  void poll() override {}
  void delay(unsigned) override {}
  uint64_t time_ms() override { return 0; }
  void frame_shown() override { ++frames; }
  void mode_changed() override {}
  void finish(int) override {}
};

class EditorTest : public RasterTest {
 protected:
  static constexpr int16_t kSection = 4, kCursor = 112 + 31;  // the section's last entry
  static constexpr int16_t kX = 40, kY = 60;

  void SetUp() override {
    RasterTest::SetUp();
    std::memcpy(saved_font_, TheFont, sizeof TheFont);
    std::memcpy(saved_sections_, Sections, sizeof Sections);
    std::memcpy(saved_sizes_, SectionSizes, sizeof SectionSizes);
    saved_style_ = Font;
    // Every glyph a 3-column block of value 1: a glyph advances 4, a blank 5.
    for (TLetter& letter : TheFont) {
      letter.Size = 3;
      std::memset(letter.Dots, 0, sizeof letter.Dots);
      for (int c = 0; c < 3; ++c) std::memset(letter.Dots[c], 1, 8);
    }
    Font = 1;
    Sections[1] = 16, SectionSizes[1] = 4;
    Sections[kSection] = 112, SectionSizes[kSection] = 4;
    dos::clear_key_queue();
    dos::set_video_mode(dos::kModeGraphics);
    dos::set_front_end(&keys_);
  }
  void TearDown() override {
    dos::set_front_end(nullptr);
    dos::clear_key_queue();
    dos::set_video_mode(dos::kModeText);
    std::memcpy(TheFont, saved_font_, sizeof TheFont);
    std::memcpy(Sections, saved_sections_, sizeof Sections);
    std::memcpy(SectionSizes, saved_sizes_, sizeof SectionSizes);
    Font = saved_style_;
    RasterTest::TearDown();
  }

  int16_t Edit(char* text, int16_t length, int16_t type, std::vector<Key> keys,
               int16_t background = 0, int16_t x = kX) {
    keys_.keys = std::move(keys);
    int16_t result = GetEntry(x, kY, text, length, kSection, background, type);
    EXPECT_EQ(keys_.next, keys_.keys.size()) << "keys left unread";
    EXPECT_EQ(dos::key_queue_length(), 0u) << "codes left in the queue";
    return result;
  }
  bool ScreenIsFrame() const { return std::memcmp(dos::video_memory(), Frame, kFrameBytes) == 0; }
  // The rows of column x that hold colour on a screen.
  static std::set<int> RowsOf(const std::vector<uint8_t>& screen, int x, uint8_t colour) {
    std::set<int> rows;
    for (int y = 0; y < kFrameHeight; ++y) {
      if (screen[y * kFrameWidth + x] == colour) rows.insert(y);
    }
    return rows;
  }
  static std::set<int> CursorRows() {
    std::set<int> rows;
    for (int y = kY; y <= kY + 6; ++y) rows.insert(y);
    return rows;
  }

  ScriptedKeys keys_;

 private:
  TLetter saved_font_[kFontLetters];
  int16_t saved_sections_[kNumSectionSlots], saved_sizes_[kNumSectionSlots];
  int16_t saved_style_ = 0;
};

TEST_F(EditorTest, MessageReturnsOneForEnterOnly) {
  const struct {
    const char* name;
    Key key;
    int16_t result;
  } cases[] = {
      {"enter", Code(kKeyEnter), 1},
      {"other", K('y'), 0},
      {"extended", Ext(kScanF1), 0},  // both codes consumed
  };
  for (const auto& c : cases) {
    keys_.keys = {c.key};
    keys_.next = 0;
    EXPECT_EQ(Message("AllocBuf failed:", "can't allocate!"), c.result) << c.name;
    EXPECT_EQ(dos::key_queue_length(), 0u) << c.name;
  }
  // The box stays in the frame and was shown whole.
  EXPECT_TRUE(ScreenIsFrame());
  EXPECT_EQ(At(64, 79), kColorWhite);
  EXPECT_EQ(At(184, 119), kColorWhite);
  EXPECT_EQ(At(65, 80), kColorBoxFill);
  // The first line, 16 characters of width 4 less one blank, centred on 124.
  const int width = CalcWidth("AllocBuf failed:");
  EXPECT_EQ(At(124 - width / 2, 89), 16 + 4);
  EXPECT_EQ(At(124 - width / 2 - 1, 89), kColorBoxFill);
}

TEST_F(EditorTest, AppendsUpToTheLengthAndMovesTheCursor) {
  char text[8] = "";
  EXPECT_EQ(Edit(text, 3, 1, {K('a'), K(' '), K('b'), K('c'), Code(kKeyEnter)}), kKeyEnter);
  EXPECT_STREQ(text, "a b");
  // The cursor behind the text at each wait: empty, "a", "a ", "a b", full.
  const int columns[] = {kX + 1, kX + 4 + 1, kX + 9 + 1, kX + 13 + 1, kX + 13 + 1};
  ASSERT_EQ(keys_.screens.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(RowsOf(keys_.screens[i], columns[i], kCursor), CursorRows()) << "wait " << i;
  }
  // Gone at the end, from the frame and the screen.
  EXPECT_TRUE(RowsOf(std::vector<uint8_t>(Frame, Frame + kFrameBytes), kX + 14, kCursor).empty());
  EXPECT_TRUE(ScreenIsFrame());
  // 'c' was refused without a redraw: start, three changes, end.
  EXPECT_EQ(keys_.frames, 5);
}

// Pasted text is typed into the queue: the field takes what fits, as typed.
TEST_F(EditorTest, PastedTextIsTypedAndTheFieldTakesWhatFits) {
  const struct {
    const char* clipboard;
    int16_t length;
    const char* field;
  } cases[] = {
      {"Pelkin's BBS", 20, "Pelkin's BBS"},
      {"two\r\nlines\n", 20, "twolines"},  // line ends dropped
      {"tab\there", 20, "tab here"},       // a tab between words is a space
      {"a\x01\x1B"
       "b\x7F",
       20, "ab"},  // other control characters dropped
      {"caf\xC3\xA9 \xE2\x82\xAC"
       "5",
       20, "cafe 5"},                    // beyond ASCII: in plain letters, what has none left out
      {"{Enter}~ !", 20, "{Enter}~ !"},  // no key script: typed as is
      {"abcdefghijklmnop", 8, "abcdefgh"},  // what fits
      {"", 8, ""},
  };
  for (const auto& c : cases) {
    char text[32] = "";
    dos::type_text(c.clipboard);
    keys_.next = 0;
    EXPECT_EQ(Edit(text, c.length, 1, {Code(kKeyEnter)}), kKeyEnter) << c.clipboard;
    EXPECT_STREQ(text, c.field) << c.clipboard;
  }
  // Ctrl+V's own code, should a front end pass it on, is ignored.
  char text[8] = "ab";
  EXPECT_EQ(Edit(text, 5, 1, {Code(22), Code(kKeyEnter)}), kKeyEnter);
  EXPECT_STREQ(text, "ab");
}

TEST_F(EditorTest, BackspaceRemovesAndClearsTheField) {
  char text[8] = "ab";
  EXPECT_EQ(
      Edit(text, 5, 1,
           {Code(kKeyBackspace), Code(kKeyBackspace), Code(kKeyBackspace), K('x'), Code(kKeyEnter)},
           2),
      kKeyEnter);
  EXPECT_STREQ(text, "x");
  // The field box of the longest text, cleared to the background colour.
  for (int x = kX + 3; x <= kX + 8 + 3; ++x) {
    for (int y = kY; y < kY + 8; ++y) ASSERT_EQ(At(x, y), 2) << x << "," << y;
  }
  EXPECT_EQ(At(kX, kY), 112 + 4);
  // A third Backspace on the empty text did nothing.
  EXPECT_EQ(keys_.frames, 1 + 3 + 1);
}

TEST_F(EditorTest, EndingKeysOfBothTypes) {
  const struct {
    const char* name;
    int16_t type;
    std::vector<Key> keys;
    int16_t result;
  } cases[] = {
      {"enter1", 1, {Code(kKeyEnter)}, kKeyEnter},
      {"esc1", 1, {Code(kKeyEsc)}, kKeyEsc},
      {"f1", 1, {Ext(kScanF1)}, kKeyF1},
      {"f10", 1, {Ext(kScanF10)}, kKeyF10},
      {"up", 1, {Ext(kScanUp)}, kKeyUp},
      {"down", 1, {Ext(kScanDown)}, kKeyDown},
      {"enter0", 0, {Code(kKeyEnter)}, 1},
      {"esc0", 0, {Code(kKeyEsc)}, 0},
      {"movesIgnored0", 0, {Ext(kScanUp), Ext(kScanDown), Ext(kScanF1), Code(kKeyEnter)}, 1},
  };
  for (const auto& c : cases) {
    char text[8] = "ab";
    keys_.next = 0;
    EXPECT_EQ(Edit(text, 5, c.type, c.keys), c.result) << c.name;
    EXPECT_STREQ(text, "ab") << c.name;
  }
}

TEST_F(EditorTest, EscKeepsWhatWasTyped) {
  char text[8] = "";
  EXPECT_EQ(Edit(text, 5, 0, {K('h'), K('i'), Code(kKeyEsc)}), 0);
  EXPECT_STREQ(text, "hi");
}

TEST_F(EditorTest, UnknownKeysAreIgnoredWithoutARedraw) {
  char text[8] = "ab";
  EXPECT_EQ(Edit(text, 5, 1,
                 {Ext(kScanLeft), Ext(kScanHome), Ext(kScanDelete), Ext(kScanAltX), Code(9),
                  Code(1), Code(200), Code(kKeyEnter)}),
            kKeyEnter);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(keys_.frames, 2);  // the start and the end only
}

TEST_F(EditorTest, CtrlBackspaceIsAppended) {
  char text[8] = "";
  Edit(text, 5, 1, {Code(127), Code(kKeyEnter)});
  EXPECT_STREQ(text, "\x7f");
}

TEST_F(EditorTest, ATextLongerThanItsLengthRefusesUntilShortened) {
  char text[8] = "abcdef";
  EXPECT_EQ(Edit(text, 3, 1,
                 {K('x'), Code(kKeyBackspace), K('x'), Code(kKeyBackspace), Code(kKeyBackspace),
                  Code(kKeyBackspace), K('x'), Code(kKeyEnter)}),
            kKeyEnter);
  EXPECT_STREQ(text, "abx");
  // Shown whole at the start, the cursor behind all six characters.
  EXPECT_EQ(RowsOf(keys_.screens[0], kX + 24 + 1, kCursor), CursorRows());
}

TEST_F(EditorTest, AFieldAtTheRightEdgeStaysOnItsRows) {
  GFillBox(0, 0, 319, 199, 9);
  char text[8] = "abc";
  Edit(text, 5, 1, {Code(kKeyBackspace), Code(kKeyEnter)}, 0, 310);
  // The box reached column 325: nothing of it wrapped onto the next rows.
  for (int y = kY; y <= kY + 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(At(x, y), 9) << x << "," << y;
  }
  for (int y = kY; y < kY + 8; ++y) EXPECT_EQ(At(319, y), 0) << y;
}

// The record of the screen's words: the field being edited is marked with
// its text, length and cursor while the editor waits, and is a text again
// after; the message's lines are marked while it waits, its box takes out
// the words under it.
TEST_F(EditorTest, TheFieldIsMarkedInTheRecordWhileItIsEdited) {
  char text[16] = "ab";
  Edit(text, 5, 0, {K('c'), Code(kKeyBackspace), Code(kKeyBackspace), Code(kKeyEnter)});
  ASSERT_EQ(keys_.words.size(), 4u);
  const char* const kTexts[] = {"ab", "abc", "ab", "a"};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(keys_.words[i].size(), 1u) << i;
    const dos::ScreenWord& w = keys_.words[i][0];
    EXPECT_EQ(w.kind, dos::WordKind::kField) << i;
    EXPECT_EQ(w.text, kTexts[i]) << i;
    EXPECT_EQ(w.field_length, 5) << i;
    EXPECT_EQ(w.cursor, static_cast<int>(std::strlen(kTexts[i]))) << i;
    EXPECT_EQ(w.x, kX) << i;
  }
  ASSERT_EQ(dos::screen_words().size(), 1u);
  EXPECT_EQ(dos::screen_words()[0].kind, dos::WordKind::kText);
  EXPECT_EQ(dos::screen_words()[0].text, "a");
  EXPECT_EQ(dos::screen_words_field(), nullptr);
}

TEST_F(EditorTest, AnEmptyFieldIsMarkedAndLeavesNoWord) {
  char text[16] = "";
  Edit(text, 5, 0, {Code(kKeyEnter)});
  ASSERT_EQ(keys_.words.size(), 1u);
  ASSERT_EQ(keys_.words[0].size(), 1u);
  EXPECT_EQ(keys_.words[0][0].kind, dos::WordKind::kField);
  EXPECT_TRUE(dos::screen_words().empty());
}

TEST_F(EditorTest, TheMessagesLinesAreMarkedAndItsBoxTakesOutTheWordsUnderIt) {
  DispText(100, 95, "Under", 1, 0, 0);
  DispText(10, 10, "Beside", 1, 0, 0);
  keys_.keys = {K('y')};
  Message("First", "Second");
  ASSERT_EQ(keys_.words.size(), 1u);
  std::vector<std::string> texts;
  for (const dos::ScreenWord& w : keys_.words[0]) {
    texts.push_back(w.text);
    EXPECT_EQ(w.kind, w.text == "Beside" ? dos::WordKind::kText : dos::WordKind::kMessage);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Beside", "First", "Second"}));
}

}  // namespace
