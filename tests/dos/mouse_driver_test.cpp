// The machine's mouse driver: int 33h calls and what the front end feeds it.
#include "dos/mouse_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dos::MouseRegisters;

constexpr int16_t kKeep = 77;  // a register value that a call must leave alone

// Only kCall goes through int 33h and checks anything; the others feed the driver directly.
// kForget clears even the held buttons, which function 0 keeps.
enum class Op { kCall, kMove, kPress, kRelease, kForget };

// One step of a script: a driver call with its expected results, or a feed.
struct Step {
  // The op decides which registers count: a move carries its position in in.cx and in.dx, a press
  // or release its button in in.bx, and out matters for kCall alone.
  Op op;
  MouseRegisters in;
  MouseRegisters out;
};

Step Call(MouseRegisters in, MouseRegisters out) { return {Op::kCall, in, out}; }
Step Move(int x, int y) {
  return {Op::kMove, {0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y)}, {}};
}
Step Press(int button) { return {Op::kPress, {0, static_cast<int16_t>(button), 0, 0}, {}}; }
Step Release(int button) { return {Op::kRelease, {0, static_cast<int16_t>(button), 0, 0}, {}}; }
Step Forget() { return {Op::kForget, {}, {}}; }

struct Script {
  std::string name;
  std::vector<Step> steps;
};

// gtest prints a failing parameter through this operator, so a failure shows the script's name
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Script& s) { return os << s.name; }

class DriverScript : public testing::TestWithParam<Script> {};

TEST_P(DriverScript, RegistersComeBackAsExpected) {
  // The driver's state outlives a test, so every script starts from the same point: pointer at
  // 320,100 with no button held and no counts.
  dos::mouse_driver_reset_state();
  int n = 0;
  for (const Step& step : GetParam().steps) {
    ++n;
    switch (step.op) {
      case Op::kMove: dos::mouse_move_to(step.in.cx, step.in.dx); break;
      case Op::kPress: dos::mouse_button_event(step.in.bx, true); break;
      case Op::kRelease: dos::mouse_button_event(step.in.bx, false); break;
      case Op::kForget: dos::mouse_driver_reset_state(); break;
      case Op::kCall: {
        // A copy is needed because int33 writes its answers into the registers it is given, while
        // the step is const.
        MouseRegisters r = step.in;
        dos::int33(&r);
        // These checks don't stop the script, so later steps still run; n counts from 1 and finds
        // the failing step in its list.
        EXPECT_EQ(r.ax, step.out.ax) << "step " << n;
        EXPECT_EQ(r.bx, step.out.bx) << "step " << n;
        EXPECT_EQ(r.cx, step.out.cx) << "step " << n;
        EXPECT_EQ(r.dx, step.out.dx) << "step " << n;
        break;
      }
    }
  }
}

const MouseRegisters kReset{0, kKeep, kKeep, kKeep};
const MouseRegisters kInstalled{-1, 2, kKeep, kKeep};
const MouseRegisters kPosition{3, kKeep, kKeep, kKeep};
const MouseRegisters kMotion{11, kKeep, kKeep, kKeep};
// What function 3 answers: buttons is a mask of those held, bit 0 for button 0 and bit 1 for
// button 1, so 3 means both.
MouseRegisters At(int16_t buttons, int16_t x, int16_t y) { return {3, buttons, x, y}; }
// Serves as input and as expected output, since the call hands back even out-of-range values
// unchanged; the clamping shows only in the next position read.
MouseRegisters SetTo(int16_t x, int16_t y) { return {4, kKeep, x, y}; }
// The button number goes in through bx. The answer has the held mask in ax, the count since the
// last such read in bx, and the position of the last counted press in cx and dx.
MouseRegisters Presses(int16_t b) { return {5, b, kKeep, kKeep}; }
MouseRegisters Releases(int16_t b) { return {6, b, kKeep, kKeep}; }

// Motion counts one unit per column but two per row: from 320,100, moves to 330,104 and 326,104
// add up to 6 across and 4 down, read as 6 and 8. Clamping comes before x is made even, so 641
// becomes 639, then 638. A known button without events answers position 0,0, but an unknown one
// such as 7 answers the current position. Names become gtest test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Int33, DriverScript,
    testing::Values(
        Script{"ResetAnswersInstalledAndCentres",
               {Call(kReset, kInstalled), Call(kPosition, At(0, 320, 100)), Move(10, 10),
                Call(kReset, kInstalled), Call(kPosition, At(0, 320, 100))}},
        Script{"SetPositionClampsAndKeepsXEven",
               {Call(kReset, kInstalled), Call(SetTo(-5, 300), SetTo(-5, 300)),
                Call(kPosition, At(0, 0, 199)), Call(SetTo(641, -1), SetTo(641, -1)),
                Call(kPosition, At(0, 638, 0)), Call(SetTo(333, 50), SetTo(333, 50)),
                Call(kPosition, At(0, 332, 50))}},
        Script{"FedPositionIsClamped",
               {Move(700, 250), Call(kPosition, At(0, 638, 199)), Move(-3, -3),
                Call(kPosition, At(0, 0, 0)), Move(1, 1), Call(kPosition, At(0, 0, 1))}},
        Script{"MotionCountsFedMovesOnlyAndClearsWhenRead",
               {Call(kReset, kInstalled), Move(330, 104), Move(326, 104),
                Call(kMotion, {11, kKeep, 6, 8}), Call(kMotion, {11, kKeep, 0, 0}),
                Call(SetTo(0, 0), SetTo(0, 0)), Call(kMotion, {11, kKeep, 0, 0}), Move(-50, 0),
                Call(kMotion, {11, kKeep, 0, 0})}},
        Script{"PressCountsWithPositionOfTheLast",
               {Move(100, 50), Press(0), Release(0), Move(200, 60), Press(0),
                Call(Presses(0), {1, 2, 200, 60}), Call(Presses(0), {1, 0, 200, 60}),
                Call(Releases(0), {1, 1, 100, 50}), Call(Releases(0), {1, 0, 100, 50}),
                Call(Presses(1), {1, 0, 0, 0})}},
        Script{"ButtonsAreCountedApart",
               {Move(40, 20), Press(1), Press(0), Call(kPosition, At(3, 40, 20)),
                Call(Presses(1), {3, 1, 40, 20}), Release(1), Call(Presses(0), {1, 1, 40, 20}),
                Call(Releases(1), {1, 1, 40, 20}), Call(Releases(0), {1, 0, 0, 0})}},
        Script{"OnlyChangesOfStateCount",
               {Press(0), Press(0), Release(1), Call(Presses(0), {1, 1, 320, 100}),
                Call(Releases(1), {1, 0, 0, 0}), Press(2), Release(-1),
                Call(kPosition, At(1, 320, 100))}},
        Script{"UnknownButtonHasNoEvents",
               {Move(10, 20), Press(0), Call(Presses(7), {1, 0, 10, 20}),
                Call(Releases(-1), {1, 0, 10, 20}), Call(Presses(0), {1, 1, 10, 20})}},
        Script{"ResetClearsCountsButNotHeldButtons",
               {Press(0), Move(50, 50), Call(kReset, kInstalled), Call(Presses(0), {1, 0, 0, 0}),
                Call(kMotion, {11, kKeep, 0, 0}), Call(kPosition, At(1, 320, 100)), Forget(),
                Call(kPosition, At(0, 320, 100))}},
        Script{"OtherFunctionsLeaveRegistersAlone",
               {Call({7, 1, 2, 3}, {7, 1, 2, 3}), Call({-1, 1, 2, 3}, {-1, 1, 2, 3}),
                Call({12, 1, 2, 3}, {12, 1, 2, 3})}}),
    [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

// Show and hide nest as a driver counts them: shown at 0, hidden below.
TEST(DriverPointer, ShowAndHideNest) {
  struct Case {
    std::vector<int16_t> functions;
    bool shown;
  };
  // Function 0 sets the count to -1, 1 raises it but never above 0, and 2 lowers it. So 0,1,1,2
  // goes -1, 0, 0, -1 and ends hidden, while 0,2,2 reaches -3 and needs three shows.
  const Case cases[] = {
      {{}, false},
      {{0}, false},
      {{0, 1}, true},
      {{0, 1, 1}, true},
      {{0, 1, 1, 2}, false},
      {{0, 2, 2, 1, 1}, false},
      {{0, 2, 2, 1, 1, 1}, true},
      {{0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    // Without this, the count left by one case would carry over into the next.
    dos::mouse_driver_reset_state();
    std::string seq;
    for (int16_t fn : c.functions) {
      MouseRegisters r{fn, 0, 0, 0};
      dos::int33(&r);
      seq += std::to_string(fn) + " ";
    }
    EXPECT_EQ(dos::mouse_pointer_shown(), c.shown) << "functions " << seq;
  }
}

TEST(DriverPointer, FrontEndReadsThePosition) {
  dos::mouse_driver_reset_state();
  EXPECT_EQ(dos::mouse_x(), 320);
  EXPECT_EQ(dos::mouse_y(), 100);
  // The odd column 101 is read back as 100, the same rounding that int 33h callers see.
  dos::mouse_move_to(101, 7);
  EXPECT_EQ(dos::mouse_x(), 100);
  EXPECT_EQ(dos::mouse_y(), 7);
}

TEST(DriverPointer, PressCountSaturates) {
  dos::mouse_driver_reset_state();
  // 40000 exceeds the largest int16_t, 32767; a wrapping count would read back as -25536. The
  // release in each round is needed because a press of a button already held isn't counted.
  for (int i = 0; i < 40000; ++i) {
    dos::mouse_button_event(0, true);
    dos::mouse_button_event(0, false);
  }
  MouseRegisters r{5, 0, 0, 0};
  dos::int33(&r);
  EXPECT_EQ(r.bx, 32767);
}

}  // namespace
