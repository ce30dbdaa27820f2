// The shown screen's change checks: the full one of a front end that draws
// the cursor, the blinking and the pointer itself (the window, the canvas),
// and the text one of a front end whose terminal blinks the cursor and the
// blinking characters for it and draws no pointer over text.
#include <gtest/gtest.h>

#include <functional>

#include "dos/console.h"
#include "dos/mouse_driver.h"
#include "dos/screen/shown_screen.h"
#include "dos/vga.h"

namespace {

class ShownScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    dos::vga_reset();
    dos::console_reset();
    dos::mouse_driver_reset_state();
    dos::set_video_mode(dos::kModeText);
    dos::cprintf("shown");
  }
  void TearDown() override {
    dos::mouse_driver_reset_state();
    dos::console_reset();
    dos::vga_reset();
  }
};

void ShowPointer() {
  dos::MouseRegisters show{1, 0, 0, 0};
  dos::int33(&show);
}

TEST_F(ShownScreenTest, TheTextCheckSeesTheCellsTheCursorsPlaceAndTheMode) {
  const struct {
    const char* name;
    std::function<void()> change;
    bool text_differs;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a cell", [] { dos::cprintf("!"); }, true},
      {"the cursor's place", [] { dos::gotoxy(10, 5); }, true},
      {"the mode", [] { dos::set_video_mode(dos::kModeGraphics); }, true},
      // What the terminal shows by itself, or not at all over text.
      {"the pointer", [] { ShowPointer(); }, false},
  };
  for (const auto& c : cases) {
    SetUp();
    dos::ShownScreen shown;
    shown.take(dos::text_look_at(0));
    c.change();
    EXPECT_EQ(shown.text_differs(), c.text_differs) << c.name;
  }
}

TEST_F(ShownScreenTest, TheTextCheckLeavesTheCursorsPhaseOut) {
  dos::ShownScreen shown;
  shown.take(dos::text_look_at(0));
  // Half a cursor period later the window redraws; the terminal, whose
  // cursor blinks by itself, has nothing to send.
  const dos::TextLook later = dos::text_look_at(dos::kCursorBlinkTicks);
  EXPECT_TRUE(shown.differs(later));
  EXPECT_FALSE(shown.text_differs());
}

}  // namespace
