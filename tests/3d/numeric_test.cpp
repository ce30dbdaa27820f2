// GLIBLOW's numeric entry fields, measured with a small fixture font:
// digits 5 columns wide (advance 6), '.' and ':' 1 (advance 2), 'A' 5, 'N' 6,
// the blank 5. So "12.50" covers x 0..5 '1', 6..11 '2', 12..13 '.',
// 14..19 '5', 20..25 '0' and measures 26.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "3d/global/glib_low.h"
#include "3d/global/mouse.h"

namespace {

constexpr int16_t kLeft = 40;
constexpr int16_t kTop = 100;
constexpr int16_t kL = 0;  // Button values
constexpr int16_t kR = 1;

class NumericTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_, TheFont, sizeof saved_);
    std::memset(TheFont, 0, sizeof TheFont);
    for (char c = '0'; c <= '9'; ++c) Glyph(c, 5);
    Glyph('.', 1);
    Glyph(':', 1);
    Glyph('A', 5);
    Glyph('N', 6);
    Button = kL;
    Pressed = 0;
  }
  void TearDown() override {
    std::memcpy(TheFont, saved_, sizeof saved_);
    Button = 0;
    Pressed = 0;
  }
  static void Glyph(char c, uint8_t width) { TheFont[c - 33].Size = width; }

 private:
  TLetter saved_[kFontLetters];
};

// Every character advances by its glyph and a gap column, the blank by 5, a
// code without a glyph by its gap only; at most kTextLimit characters count.
// The field tests below rest on these measures.
TEST_F(NumericTest, CalcWidthAddsEveryAdvance) {
  const struct {
    std::string text;
    int16_t width;
  } cases[] = {
      {"", 0},
      {" ", 5},
      {"1", 6},
      {"12.50", 26},
      {"1 20", 23},
      {"A:N", 15},
      {"\x80"
       "1",
       7},
      {"  ", 10},
      {std::string(100, '1'), 600},
      {std::string(150, '1'), 600},  // cut at the limit
  };
  for (const auto& c : cases) EXPECT_EQ(CalcWidth(c.text.c_str()), c.width) << "'" << c.text << "'";
}

TEST_F(NumericTest, CheckFloatPlaceValues) {
  const struct {
    int r;
    double place;
  } cases[] = {
      {-1, 0.0}, {0, 10.0}, {4, 10.0},  {5, 10.0},  // 5: the gap column after '1'
      {6, 1.0},  {11, 1.0}, {12, 0.0},  {13, 0.0},  // the point and its gap
      {14, 0.1}, {19, 0.1}, {20, 0.01}, {25, 0.01}, {26, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CheckFloat(kLeft, static_cast<int16_t>(kLeft + c.r), "12.50"), c.place)
        << "x " << c.r;
  }
  // Without a point every character counts as a decimal place.
  EXPECT_DOUBLE_EQ(CheckFloat(0, 0, "125"), 0.1);
}

TEST_F(NumericTest, CheckIntPlaceValuesAndBlanks) {
  // "1 20": '1' 0..5, the blank 6..10, '2' 11..16, '0' 17..22.
  const struct {
    int r;
    int16_t place;
  } cases[] = {
      {0, 100}, {5, 100}, {6, 0}, {10, 0}, {11, 10}, {16, 10}, {17, 1}, {22, 1}, {23, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckInt(kLeft, static_cast<int16_t>(kLeft + c.r), "1 20"), c.place) << "x " << c.r;
  }
  EXPECT_EQ(CheckInt(0, 0, "N1"), 0);  // a non-digit
  EXPECT_EQ(CheckInt(0, 0, "10000"), 10000);
  EXPECT_EQ(CheckInt(0, 0, "100000"), 0);  // no 16-bit place value
}

TEST_F(NumericTest, CharactersWithoutAGlyphMeasureNothing) {
  for (const char* text : {"\x80"
                           "1",
                           "\x01"
                           "1",
                           "\xff"
                           "1"}) {
    EXPECT_EQ(CheckInt(0, 0, text), 0);
    EXPECT_EQ(CheckInt(0, 1, text), 1);
    EXPECT_EQ(CheckInt(0, 7, text), 0);
  }
}

TEST_F(NumericTest, CheckCoordClicks) {
  const struct {
    int r, dy;
    int16_t button, changed;
    double value;
  } cases[] = {
      {0, 0, kL, 1, 22.5},   {14, 0, kR, 1, 12.4}, {12, 0, kL, 0, 12.5},  // on the point
      {25, 4, kL, 1, 12.51}, {0, 8, kL, 1, 22.5},  {0, 9, kL, 0, 12.5},   // box's bottom edge
      {0, -1, kL, 0, 12.5},  {-1, 0, kL, 0, 12.5}, {26, 0, kL, 0, 12.5},  // right edge, no digit
      {0, 0, 2, 0, 12.5},                                                 // not a button
  };
  for (const auto& c : cases) {
    double value = 12.5;
    Button = c.button;
    EXPECT_EQ(CheckCoord(kLeft, kTop, "%.2f", &value, static_cast<int16_t>(kLeft + c.r),
                         static_cast<int16_t>(kTop + c.dy)),
              c.changed)
        << "x " << c.r << " y " << c.dy;
    EXPECT_DOUBLE_EQ(value, c.value) << "x " << c.r << " y " << c.dy;
  }
}

TEST_F(NumericTest, CheckAngleWholeDegreesWrappedOnce) {
  // "A:%.1f" of 45 + 100 shows "A:045.0": 'A' 0..5, ':' 6..7, then the
  // hundreds 8..13, tens 14..19, units 20..25, '.' 26..27, tenths 28..33.
  const struct {
    double start;
    int r;
    int16_t button, changed;
    double value;
  } cases[] = {
      {350.0, 14, kL, 1, 0.0}, {5.0, 14, kR, 1, 355.0}, {45.0, 8, kL, 1, 145.0},
      {90.0, 20, kR, 1, 89.0}, {45.0, 28, kL, 0, 45.0}, {45.0, 6, kL, 0, 45.0},
      {359.5, 20, kL, 1, 0.5}, {0.0, 20, kR, 1, 359.0},
  };
  for (const auto& c : cases) {
    double value = c.start;
    Button = c.button;
    EXPECT_EQ(CheckAngle(kLeft, kTop, "A:%.1f", &value, static_cast<int16_t>(kLeft + c.r), kTop),
              c.changed)
        << c.start << " at x " << c.r;
    EXPECT_DOUBLE_EQ(value, c.value) << c.start << " at x " << c.r;
  }
}

TEST_F(NumericTest, CheckAngleWithATextTooShortToLower) {
  double value = 45.0;
  EXPECT_EQ(CheckAngle(kLeft, kTop, "A:", &value, kLeft, kTop), 0);
  EXPECT_EQ(value, 45.0);
}

TEST_F(NumericTest, CheckNumBoundsWithUnsignedWrap) {
  // "%03u": hundreds 0..5, tens 6..11, units 12..17.
  const struct {
    uint16_t start;
    int r;
    int16_t button;
    uint16_t min, max;
    int16_t changed;
    uint16_t value;
  } cases[] = {
      {5, 6, kR, 0, 100, 0, 5},        // 5 - 10 wraps to 65531, above the maximum
      {5, 6, kR, 0, 65535, 1, 65531},  // the same wrap within the bounds
      {5, 6, kL, 0, 100, 1, 15},      {90, 6, kL, 0, 100, 1, 100},  // bounds included
      {95, 6, kL, 0, 100, 0, 95},     {15, 6, kR, 5, 100, 1, 5},
      {15, 6, kR, 6, 100, 0, 15},     {5, 12, kR, 0, 100, 1, 4},
      {5, 0, kL, 0, 100, 0, 5},       {5, 18, kL, 0, 100, 0, 5},  // the box edge, no digit
  };
  for (const auto& c : cases) {
    uint16_t value = c.start;
    Button = c.button;
    EXPECT_EQ(CheckNum(kLeft, kTop, 0, "%03u", &value, c.min, c.max,
                       static_cast<int16_t>(kLeft + c.r), kTop),
              c.changed)
        << c.start << " at x " << c.r;
    EXPECT_EQ(value, c.value) << c.start << " at x " << c.r;
  }
}

TEST_F(NumericTest, CheckNumIgnoresClicksWhilePressed) {
  uint16_t value = 5;
  Pressed = 1;
  EXPECT_EQ(CheckNum(kLeft, kTop, 0, "%03u", &value, 0, 100, kLeft + 6, kTop), 0);
  EXPECT_EQ(value, 5);
}

TEST_F(NumericTest, CheckNumCentredTakesHalfTheWidthRoundedDown) {
  // "N1234" measures 7 + 4 * 6 = 31: centred on 100 it starts at 85, so 'N'
  // covers 85..91, the thousands 92..97 and the hundreds 98..103.
  ASSERT_EQ(CalcWidth("N1234"), 31);
  const struct {
    int16_t x, changed;
    uint16_t value;
  } cases[] = {{84, 0, 1234}, {91, 0, 1234}, {92, 1, 2234}, {97, 1, 2234}, {98, 1, 1334}};
  for (const auto& c : cases) {
    uint16_t value = 1234;
    EXPECT_EQ(CheckNum(100, kTop, 1, "N%u", &value, 0, 9999, c.x, kTop), c.changed) << c.x;
    EXPECT_EQ(value, c.value) << c.x;
  }
}

TEST_F(NumericTest, LongFormatIsCutAtEightyCharacters) {
  // 79 blanks (395 pixels) and then "12": only the '1' fits, with no digit
  // to its right, so it counts as units.
  const std::string format = std::string(79, ' ') + "%u";
  uint16_t value = 12;
  EXPECT_EQ(CheckNum(0, 0, 0, format.c_str(), &value, 0, 1000, 395, 0), 1);
  EXPECT_EQ(value, 13);

  double coord = 1.0;
  const std::string long_format = std::string(200, '1') + "%.1f";
  EXPECT_EQ(CheckCoord(0, 0, long_format.c_str(), &coord, 0, 0), 1);
}

}  // namespace
