// The title bar, the fatal red bar and the processor gate on the console.
#include <unistd.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "3d/global/glib_low.h"
#include "dos/console.h"
#include "dos/cpu_probe.h"
#include "dos/exit.h"

namespace {

// Rows count from 1, as the cursor's do, so row 2 starts at cell 80. A blank row gives an empty
// string: find_last_not_of returns npos, and adding 1 wraps it to 0.
std::string Row(int row) {
  const dos::Cell* cells = dos::console_cells() + (row - 1) * dos::kConsoleColumns;
  std::string text;
  for (int x = 0; x < dos::kConsoleColumns; ++x) text += static_cast<char>(cells[x].character);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

int Attr(int column, int row) {
  return dos::console_cells()[(row - 1) * dos::kConsoleColumns + column - 1].attribute;
}

// Ends that would leave the process come back here instead.
std::jmp_buf g_ended;
// -1 means that no exit has been caught since the last reset.
int g_status = -1;
// The exit hook. The jump makes the test's setjmp return a second time, now with 1, so the guarded
// call is skipped and the checks after it run. The function that called setjmp must still be
// running, so each test calls setjmp itself, not through a helper.
[[noreturn]] void BackToTest(int status) {
  g_status = status;
  std::longjmp(g_ended, 1);
}

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::console_reset();
    dos::set_exit_hook(&BackToTest);
    g_status = -1;
  }
  void TearDown() override {
    dos::set_exit_hook(nullptr);
    dos::set_machine_profile(dos::MachineProfile::kAuto);
  }
};

}  // namespace

TEST_F(Console, TitlesAreCentredOnABlueBar) {
  // The start column is 40 less half the shown length, rounded down: 45 gives 40 - 22 = 18, and 44
  // gives the same. 120 characters are first cut to 79, giving 40 - 39 = 1.
  struct Case {
    std::string title;
    int column;  // where it starts
  } cases[] = {
      {std::string(45, 'T'), 18}, {std::string(44, 'T'), 18}, {"", 40}, {std::string(120, 'L'), 1}};
  for (const Case& c : cases) {
    dos::console_reset();
    DispTitle(c.title.c_str());
    std::string expected = std::string(c.column - 1, ' ') + c.title.substr(0, 79);
    // Row drops trailing blanks, so the expected text must too; for the empty title its 39 spaces
    // shrink to nothing.
    EXPECT_EQ(Row(1), expected.substr(0, expected.find_last_not_of(' ') + 1));
    // The high four bits of an attribute are the background colour.
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(Attr(x, 1) >> 4, 1) << "blue at column " << x;
    if (!c.title.empty()) {
      EXPECT_EQ(Attr(c.column, 1), 0x1F);
    }
    EXPECT_EQ(Row(2), "") << "nothing runs onto the next row";
    EXPECT_EQ(dos::cursor_row(), 1);
  }
}

TEST_F(Console, AFatalErrorClearsTheConsoleAndEndsWithStatus1) {
  dos::cprintf("report lines\r\nmore\r\n");
  // The percent sign in the message must come out as plain text, not be taken as a format.
  if (setjmp(g_ended) == 0) FatalError("Something failed: 100% sure");
  EXPECT_EQ(g_status, 1);
  EXPECT_EQ(Row(1), " Something failed: 100% sure");
  EXPECT_EQ(Row(2), "");
  // The bar's leading blank has its own attribute; the text starts in column 2.
  EXPECT_EQ(Attr(1, 1), 0x47);
  EXPECT_EQ(Attr(2, 1), 0x4E);
  EXPECT_EQ(dos::cursor_column(), 1);
  EXPECT_EQ(dos::cursor_row(), 3);
  EXPECT_EQ(dos::text_attribute(), 0x07);
}

TEST_F(Console, TheGateReportsEveryProfile) {
  struct Case {
    dos::MachineProfile profile;
    const char* processor;
    const char* coprocessor;
    int result;  // -1: refused
    bool warned;
  } cases[] = {
      {dos::MachineProfile::k486, "80486DX/80486SX processor detected.",
       "80487DX/80487SX math coprocessor detected.", 1, false},
      {dos::MachineProfile::k486sx, "80486DX/80486SX processor detected.",
       "No math coprocessor detected.", 0, true},
      {dos::MachineProfile::k386, "80386DX/80386SX processor detected.",
       "80387DX/80387SX math coprocessor detected.", 1, false},
      {dos::MachineProfile::k386sx, "80386DX/80386SX processor detected.",
       "No math coprocessor detected.", 0, true},
      {dos::MachineProfile::k286, "80286 processor detected.", "80287 math coprocessor detected.",
       -1, false},
      {dos::MachineProfile::k8086, "8086/8088 processor detected.", "No math coprocessor detected.",
       -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.processor);
    dos::console_reset();
    dos::set_machine_profile(c.profile);
    // Without volatile, a local changed after setjmp has an indeterminate value once longjmp
    // returns there.
    volatile int result = -1;
    // SetUp runs once for the whole table, so a status of 1 from an earlier refusal would
    // otherwise carry over.
    g_status = -1;
    if (setjmp(g_ended) == 0) result = HandleCPU(0);
    EXPECT_EQ(Row(1), c.processor);
    EXPECT_EQ(Row(2), c.coprocessor);
    EXPECT_EQ(Attr(1, 1), 0x07);
    EXPECT_EQ(Attr(1, 2), 0x07);
    EXPECT_EQ(Row(3), "");
    if (c.result < 0) {
      EXPECT_EQ(g_status, 1);
      EXPECT_EQ(Row(4), "A 386 processor is required to run this program.");
      EXPECT_EQ(Row(5), "So long...");
      EXPECT_EQ(Attr(1, 4), 0x0C);
    } else if (c.warned) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Row(4), "An adequate math coprocessor is not present.");
      EXPECT_EQ(Row(5), "3D functions will not be available.");
      EXPECT_EQ(Attr(1, 5), 0x0C);
      EXPECT_EQ(Row(6), "");
      EXPECT_EQ(dos::cursor_row(), 7);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(dos::cursor_row(), 4);
    }
  }
}

TEST_F(Console, ACoprocessorRequiredButMissingIsRefused) {
  dos::set_machine_profile(dos::MachineProfile::k386sx);
  // With 0 this profile only gets the warning and the cursor ends on row 7, which is where the
  // refusal appears here.
  if (setjmp(g_ended) == 0) HandleCPU(1);
  EXPECT_EQ(g_status, 1);
  EXPECT_EQ(Row(7), "A math-coprocessor is required to run this program.");
  EXPECT_EQ(Row(8), "So long...");
}
