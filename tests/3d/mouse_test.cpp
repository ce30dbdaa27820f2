// MOUSE: the library's calls into the driver, the button test and the poll.
#include "3d/global/mouse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "3d/global/glib_low.h"
#include "3d/global/keys.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"

namespace {

// Button as the program starts, before any poll could set it.
const int16_t kButtonAtStart = Button;

constexpr int16_t kLeft = 0;
constexpr int16_t kRight = 1;
constexpr int16_t kEither = 2;
constexpr int16_t kUnset = 9;  // a Button value no poll sets

// The driver's counts, the key queue and Button outlive a test, so Fresh resets all three. Button
// starts at kUnset so that a poll which finds nothing can be seen to leave it alone.
class MouseTest : public testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  static void Fresh() {
    dos::mouse_driver_reset_state();
    dos::clear_key_queue();
    Button = kUnset;
  }
  void TearDown() override { dos::clear_key_queue(); }

  static void Click(int button) {
    dos::mouse_button_event(button, true);
    dos::mouse_button_event(button, false);
  }
  // Presses of a button still counted in the driver (and cleared by asking).
  static int16_t PressesLeft(int16_t button) {
    // Function 5 of the driver takes the button number in bx and returns the count in the same
    // register.
    dos::MouseRegisters r{5, button, 0, 0};
    dos::int33(&r);
    return r.bx;
  }
};

// The program may check a numeric field before any poll has set Button: that
// click is the left button's and adds, as it did on the PC.
TEST(MouseStart, AFieldClickedBeforeAnyPollAdds) {
  // This test stays off MouseTest, whose SetUp would overwrite Button. It replaces shared globals
  // and so restores them itself.
  const int16_t saved_button = Button;
  TLetter saved_font[kFontLetters];
  std::memcpy(saved_font, TheFont, sizeof saved_font);
  for (char c = '0'; c <= '9'; ++c) TheFont[c - 33].Size = 5;  // "1.0": '1' covers x 0..5
  TheFont['.' - 33].Size = 1;
  Button = kButtonAtStart;
  double value = 1.0;
  // x = 2 lies in the '1' of "1.0", the units digit, so adding its place value gives 2.0.
  const int16_t changed = CheckCoord(0, 0, "%.1f", &value, 2, 4);
  std::memcpy(TheFont, saved_font, sizeof saved_font);
  Button = saved_button;
  EXPECT_EQ(changed, 1);
  EXPECT_DOUBLE_EQ(value, 2.0);
}

TEST_F(MouseTest, MousePassesFourRegistersBothWays) {
  dos::mouse_move_to(200, 50);
  dos::mouse_button_event(1, true);
  int16_t ax = 3, bx = 0, cx = 0, dx = 0;
  Mouse(&ax, &bx, &cx, &dx);
  EXPECT_EQ(ax, 3);
  // Function 3 reports the buttons as bits: the right one is bit 1, hence 2.
  EXPECT_EQ(bx, 2);
  EXPECT_EQ(cx, 200);
  EXPECT_EQ(dx, 50);
}

TEST_F(MouseTest, InitMouseResetsMovesToTheCornerAndShows) {
  // The reset answers -1 and leaves the pointer hidden, while InitMouse returns 1 with the pointer
  // shown.
  EXPECT_EQ(ResetMouse(), -1);
  EXPECT_FALSE(dos::mouse_pointer_shown());
  EXPECT_EQ(InitMouse(), 1);
  EXPECT_TRUE(dos::mouse_pointer_shown());
  EXPECT_EQ(dos::mouse_x(), 0);
  EXPECT_EQ(dos::mouse_y(), 0);
  HideMouse();
  EXPECT_FALSE(dos::mouse_pointer_shown());
  ShowMouse();
  EXPECT_TRUE(dos::mouse_pointer_shown());
}

TEST_F(MouseTest, PositionIsSetInDriverUnitsAndReadInPixels) {
  MoveMouse(300, 120);
  EXPECT_EQ(dos::mouse_x(), 300);
  // The driver's x runs 0 to 639 over 320 pixels, so it is halved and rounded down, 639 to 319 and
  // 1 to 0; y is unscaled. An x read here must be doubled before it goes back to MoveMouse.
  int16_t x = -1, y = -1;
  GetMouseCoords(&x, &y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 120);

  const struct {
    int driver_x;
    int16_t pixel_x;
  } cases[] = {{639, 319}, {1, 0}, {0, 0}, {2, 1}};
  for (const auto& c : cases) {
    dos::mouse_move_to(c.driver_x, 9);
    GetMouseCoords(&x, &y);
    EXPECT_EQ(x, c.pixel_x) << "driver x " << c.driver_x;
    EXPECT_EQ(y, 9);
  }
}

TEST_F(MouseTest, MovementComesUnchangedAndIsCleared) {
  // Fresh leaves the pointer at (320, 110), so this moves it by 10 and -20; unlike the position,
  // the x movement is not halved.
  dos::mouse_move_to(330, 90);
  int16_t x = 0, y = 0;
  GetMouseMovement(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, -20);
  GetMouseMovement(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// Which button is asked, what Button becomes, and which presses stay waiting.
TEST_F(MouseTest, TestButtonSelectors) {
  // With kEither the left button is asked first and a hit ends the search, so the right press
  // stays waiting. The selectors 3 and -1 match no button and leave both presses and Button as
  // they were.
  const struct {
    int16_t selector;
    bool left, right;
    int16_t result, button;
    int16_t left_waiting, right_waiting;
  } cases[] = {
      {kLeft, true, false, 1, kLeft, 0, 0},     {kLeft, false, true, 0, kUnset, 0, 1},
      {kRight, true, false, 0, kUnset, 1, 0},   {kRight, true, true, 1, kRight, 1, 0},
      {kEither, true, true, 1, kLeft, 0, 1},    {kEither, false, true, 1, kRight, 0, 0},
      {kEither, false, false, 0, kUnset, 0, 0}, {3, true, true, 0, kUnset, 1, 1},
      {-1, true, true, 0, kUnset, 1, 1},
  };
  for (const auto& c : cases) {
    // Presses left waiting by one case would otherwise be counted in the next.
    Fresh();
    if (c.left) Click(0);
    if (c.right) Click(1);
    SCOPED_TRACE(testing::Message()
                 << "selector " << c.selector << " left " << c.left << " right " << c.right);
    EXPECT_EQ(MouseButtonPressed(c.selector), c.result);
    EXPECT_EQ(Button, c.button);
    // These checks must follow the call under test, because asking clears the counts.
    EXPECT_EQ(PressesLeft(0), c.left_waiting);
    EXPECT_EQ(PressesLeft(1), c.right_waiting);
  }
}

TEST_F(MouseTest, ReleasesAreAskedWithFunctionSix) {
  dos::mouse_button_event(1, true);
  EXPECT_EQ(MouseButtonReleased(kEither), 0);
  dos::mouse_button_event(1, false);
  EXPECT_EQ(MouseButtonReleased(kEither), 1);
  EXPECT_EQ(Button, kRight);
  // The call before already took the one release, so asking again finds none.
  EXPECT_EQ(TestButton(6, kEither), 0);
}

TEST_F(MouseTest, BothButtonsPressedComeLeftFirst) {
  dos::mouse_button_event(0, true);
  dos::mouse_button_event(1, true);
  EXPECT_EQ(GetInput(kEither), -1);
  EXPECT_EQ(Button, kLeft);
  // Each poll hands out one event, and Button names its button only until the next successful
  // poll, so it is read in between.
  EXPECT_EQ(GetInput(kEither), -1);
  EXPECT_EQ(Button, kRight);
  EXPECT_EQ(GetInput(kEither), 0);
}

TEST_F(MouseTest, PressThenReleaseInOnePoll) {
  Click(0);
  // Presses and releases are counted apart, so a click finished before the first poll still yields
  // -1 and then -2.
  EXPECT_EQ(GetInput(kLeft), -1);
  EXPECT_EQ(GetInput(kLeft), -2);
  EXPECT_EQ(GetInput(kLeft), 0);
}

TEST_F(MouseTest, KeyComesBeforeAPress) {
  ASSERT_TRUE(dos::push_key('a'));
  ASSERT_TRUE(dos::push_extended_key(72));
  Click(0);
  EXPECT_EQ(GetInput(kLeft), 'a');
  EXPECT_EQ(GetInput(kLeft), kKeyUp);
  // The click has waited behind both keys, and its release is left for the following call.
  EXPECT_EQ(GetInput(kLeft), -1);
  EXPECT_EQ(WaitForInput(kLeft), -2);
}

TEST(MouseRect, MInBIncludesItsEdges) {
  const struct {
    int16_t x, y, inside;
  } cases[] = {
      {10, 20, 1}, {30, 40, 1}, {10, 40, 1}, {30, 20, 1}, {20, 30, 1},
      {9, 30, 0},  {31, 30, 0}, {20, 19, 0}, {20, 41, 0}, {-20, -30, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MInB(10, 20, 30, 40, c.x, c.y), c.inside) << c.x << "," << c.y;
  }
  EXPECT_EQ(MInB(-5, -5, -1, -1, -3, -5), 1);  // signed comparison
}

}  // namespace
