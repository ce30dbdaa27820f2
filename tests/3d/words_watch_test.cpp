// The frame's writer and the record of the screen's words: a word leaves the
// record when anything else writes inside its box (a box fill, a line, a
// small triangle through GTris, another text), never when the writes miss
// it; the text writer's own dots do not take its word out.
#include <cstring>

#include "3d/global/misc.h"
#include "dos/screen_words.h"
#include "tests/3d/raster_fixture.h"

namespace {

class WordsWatch : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    dos::screen_words_clear();
    // A word's box without drawing its dots: columns 100..139, rows 50..57.
    dos::screen_words_add(100, 50, 40, 8, 36, "Label:");
  }
  void TearDown() override {
    dos::screen_words_clear();
    RasterTest::TearDown();
  }
  static bool Kept() { return !dos::screen_words().empty(); }
};

TEST_F(WordsWatch, ABoxFillOrALineInsideTakesItOutOneBesideDoesNot) {
  GFillBox(0, 58, 319, 70, 5);
  GLine(90, 40, 99, 60, 5);
  EXPECT_TRUE(Kept());
  GLine(120, 40, 120, 60, 5);
  EXPECT_FALSE(Kept());
}

TEST_F(WordsWatch, ASmallTriangleOfGTrisInsideTakesItOut) {
  TriangleColumns far;
  far.Reserve(4);
  for (int i = 0; i < 4; ++i) {
    far.a.push_back({static_cast<int16_t>(10 + 20 * i), 150});
    far.b.push_back({static_cast<int16_t>(14 + 20 * i), 152});
    far.c.push_back({static_cast<int16_t>(11 + 20 * i), 155});
    far.colour.push_back(7);
  }
  GTris(far, 4);
  EXPECT_TRUE(Kept());
  TriangleColumns inside = far;
  inside.a[2] = {110, 51}, inside.b[2] = {114, 53}, inside.c[2] = {111, 56};
  GTris(inside, 4);
  EXPECT_FALSE(Kept());
}

TEST_F(WordsWatch, ATextOverItTakesItOutAndIsInTheRecordItself) {
  // The test's frame has no font: a glyph of two dots stands for its letters.
  TLetter saved = TheFont['I' - 33];
  TheFont['I' - 33] = TLetter{};
  TheFont['I' - 33].Size = 1;
  TheFont['I' - 33].Dots[0][0] = TheFont['I' - 33].Dots[0][7] = 1;
  DispText(20, 52, "II", 0, 0, 0);  // left of the box: both words stay
  ASSERT_EQ(dos::screen_words().size(), 2u);
  DispText(104, 50, "II", 0, 0, 0);
  ASSERT_EQ(dos::screen_words().size(), 2u);
  EXPECT_EQ(dos::screen_words()[0].x, 20);
  EXPECT_EQ(dos::screen_words()[1].x, 104);
  TheFont['I' - 33] = saved;
}

}  // namespace
