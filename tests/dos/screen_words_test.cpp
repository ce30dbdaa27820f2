/*
 * Checks the list of texts standing on the VGA frame: what enters it, which writes to the frame
 * take a word out, and how an edit field and a message are marked. The list is shared by the whole
 * program, so the fixture empties it around each test and starts it with one known word. Tests
 * change it through free functions and read back the words, the field pointer and the watched
 * flag.
 */
#include "dos/screen_words.h"

#include <gtest/gtest.h>

#include "dos/vga.h"

namespace {

// The pixel at x, y has the offset y * kWidth + x. The write cases end a row at column 319, so
// they count on a width of 320.
constexpr int kWidth = dos::kVgaWidth;

class ScreenWords : public testing::Test {
 protected:
  void SetUp() override {
    dos::screen_words_clear();
    // The last column is 100 + 40 - 1 = 139. Later tests count on this word being entry 0.
    dos::screen_words_add(100, 50, 40, 8, 36, "Label:");  // columns 100..139, rows 50..57
  }
  void TearDown() override { dos::screen_words_clear(); }
};

// A write takes the word out exactly when it touches the word's box.
struct WriteCase {
  const char* what;
  // Frame offsets, both inclusive: a single pixel has first equal to last.
  int32_t first, last;
  bool gone;
};

// The fixture runs anew for each case, so a word taken out by one case is back for the next.
class AWrite : public ScreenWords, public testing::WithParamInterface<WriteCase> {};

TEST_P(AWrite, TakesTheWordOutWhenItTouchesItsBox) {
  const WriteCase& c = GetParam();
  dos::screen_words_written(c.first, c.last);
  EXPECT_EQ(dos::screen_words().empty(), c.gone) << c.what;
  EXPECT_EQ(dos::screen_words_watched(), !c.gone) << c.what;
}

// Two spans share a row with the box but no pixel. One ends at 50 * 320 + 99 = 16099, just before
// the box's first pixel at 16100; the other starts at 18380, just after its last at 18379.
// Comparing rows alone would take the word out wrongly.
INSTANTIATE_TEST_SUITE_P(
    Cases, AWrite,
    testing::Values(
        WriteCase{"its top-left pixel", 50 * kWidth + 100, 50 * kWidth + 100, true},
        WriteCase{"its bottom-right pixel", 57 * kWidth + 139, 57 * kWidth + 139, true},
        WriteCase{"just left of it", 53 * kWidth + 99, 53 * kWidth + 99, false},
        WriteCase{"just right of it", 53 * kWidth + 140, 53 * kWidth + 140, false},
        WriteCase{"the row above", 49 * kWidth, 49 * kWidth + 319, false},
        WriteCase{"the row below", 58 * kWidth, 58 * kWidth + 319, false},
        WriteCase{"a span across its row", 54 * kWidth, 54 * kWidth + 319, true},
        WriteCase{"a span of rows ending left of it", 40 * kWidth, 50 * kWidth + 99, false},
        WriteCase{"a span of rows starting right of it", 57 * kWidth + 140, 70 * kWidth, false},
        WriteCase{"a span of rows over it", 30 * kWidth, 70 * kWidth, true},
        WriteCase{"the whole frame", 0, dos::kVgaBytes - 1, true}),
    [](const testing::TestParamInfo<WriteCase>& info) {
      // GoogleTest wants unique names without spaces or punctuation, so "just left of it" becomes
      // justleftofit. Two texts that differ only in such characters would clash.
      std::string name;
      for (const char* p = info.param.what; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST_F(ScreenWords, BlankTextsAndBoxesOffTheFrameAreNoWords) {
  dos::screen_words_clear();
  dos::screen_words_add(10, 10, 20, 8, 1, "   ");
  dos::screen_words_add(400, 10, 20, 8, 1, "off");
  // This box ends at column -11 and row -13, wholly before the frame.
  dos::screen_words_add(-30, -20, 20, 8, 1, "off");
  EXPECT_TRUE(dos::screen_words().empty());
  EXPECT_FALSE(dos::screen_words_watched());
}

TEST_F(ScreenWords, ABoxAtTheEdgeIsCutToTheFrame) {
  // 310 + 30 passes 320 and 195 + 8 passes 200, so 10 columns and 5 rows remain.
  dos::screen_words_add(310, 195, 30, 8, 1, "edge");
  const dos::ScreenWord& w = dos::screen_words().back();
  EXPECT_EQ(w.x + w.width, kWidth);
  EXPECT_EQ(w.y + w.height, dos::kVgaHeight);
}

TEST_F(ScreenWords, TheFieldReplacesItsTextAndIsATextAgainAfterTheEdit) {
  dos::screen_words_add(150, 50, 20, 8, 132, "abc");
  // Same corner as the word just added, so the count stays at 2. The field takes the new width,
  // 24, but keeps colour 132 over the 140 passed here; unmarking brings back width 20.
  dos::screen_words_mark_field(150, 50, 24, 8, 140, "abc", 30, 3);
  ASSERT_EQ(dos::screen_words().size(), 2u);
  const dos::ScreenWord* field = dos::screen_words_field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text, "abc");
  EXPECT_EQ(field->colour, 132);  // the colour its text was drawn in
  EXPECT_EQ(field->field_length, 30);
  EXPECT_EQ(field->cursor, 3);
  EXPECT_EQ(field->width, 24);
  dos::screen_words_unmark_field();
  EXPECT_EQ(dos::screen_words_field(), nullptr);
  EXPECT_EQ(dos::screen_words().back().width, 20);
}

TEST_F(ScreenWords, AnEmptyFieldIsAWordOnlyWhileItIsEdited) {
  dos::screen_words_mark_field(150, 50, 4, 8, 140, "", 30, 0);
  ASSERT_NE(dos::screen_words_field(), nullptr);
  // No text was drawn here before the edit, so only the fixture's word remains.
  dos::screen_words_unmark_field();
  EXPECT_EQ(dos::screen_words().size(), 1u);
}

TEST_F(ScreenWords, TheMessagesLinesAreMarkedAndAModeChangeClearsAll) {
  dos::screen_words_mark_message_begin();
  dos::screen_words_add(80, 89, 60, 8, 40, "Cannot save");
  dos::screen_words_mark_message_end();
  EXPECT_EQ(dos::screen_words()[0].kind, dos::WordKind::kText);
  EXPECT_EQ(dos::screen_words()[1].kind, dos::WordKind::kMessage);
  dos::set_video_mode(dos::kModeGraphics);
  EXPECT_TRUE(dos::screen_words().empty());
}

TEST_F(ScreenWords, ReadingOrderIsTopToBottomThenLeftToRight) {
  dos::screen_words_add(10, 50, 20, 8, 1, "left");
  dos::screen_words_add(10, 20, 20, 8, 1, "top");
  // The words were added as Label:, left, top. Left and Label: share row 50, so their columns, 10
  // and 100, decide.
  std::vector<std::string> texts;
  for (const auto& w : dos::screen_words_in_reading_order()) texts.push_back(w.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"top", "left", "Label:"}));
}

}  // namespace
