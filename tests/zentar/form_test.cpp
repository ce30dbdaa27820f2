// The form's moves, scrolling, position bar and confirmation, driven through
// the keyboard queue one step at a time.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "3d/global/glib_low.h"
#include "3d/global/keys.h"
#include "dos/keyboard.h"
#include "zentar/zentar.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanF1 = 59;

class FormSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocGraphicsBuf();
    ASSERT_NE(Frame, nullptr);
    for (int s = 1; s <= 4; ++s) {
      Sections[s] = static_cast<int16_t>(16 + 32 * (s - 1));
      SectionSizes[s] = 4;
    }
    std::memset(Flds, 0, sizeof Flds);
    dos::clear_key_queue();
    Do3D = 0;
    Done = 0;
    CurAction = 1;
    TopField = 0;
    SetupAction();
  }
  void TearDown() override {
    dos::clear_key_queue();
    FreeGraphicsBuf();
  }
  // One pass of the form with this extended key waiting; returns its result.
  int Step(uint8_t scan) {
    dos::push_extended_key(scan);
    return FormStep();
  }
  // The first row of the position bar's thumb, read off the frame.
  int ThumbTop() const {
    for (int y = 54; y <= 179; ++y)
      if (Frame[y * kFrameWidth] == Sections[1] + 20) return y;
    return -1;
  }
};

}  // namespace

TEST_F(FormSteps, MovesScrollAndTheThumbFollows) {
  struct Move {
    uint8_t scan;
    int times;
    int field, top, thumb;
  } moves[] = {
      {kScanUp, 1, 0, 0, 54},                                    // nothing above field 0
      {kScanDown, 12, 12, 0, 111},  {kScanDown, 1, 13, 1, 116},  // the window scrolls by one row
      {kScanDown, 11, 24, 12, 169}, {kScanUp, 13, 11, 11, 106},  // field 11 on the first row
      {kScanF1, 1, 11, 11, 106},                                 // function keys change nothing
  };
  for (const Move& m : moves) {
    for (int i = 0; i < m.times; ++i) EXPECT_EQ(Step(m.scan), 0);
    EXPECT_EQ(CurField, m.field);
    EXPECT_EQ(TopField, m.top);
    EXPECT_EQ(ThumbTop(), m.thumb) << "field " << m.field;
  }
  dos::push_key(kKeyEsc);
  EXPECT_EQ(FormStep(), 1) << "Esc leaves";
  EXPECT_EQ(Done, 0);
}

TEST_F(FormSteps, TheLastFieldAsksForTheAcronymThenForConfirmation) {
  for (int i = 0; i < 24; ++i) Step(kScanDown);
  ASSERT_EQ(CurField, 24);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Step(kScanDown), 0) << "no acronym yet";
    EXPECT_EQ(CurField, 24);
  }
  std::strcpy(Flds[kAcronymField], "   ");  // blanks count as filled in
  // Any key but Y or y returns to the field; typed-ahead keys are dropped.
  for (uint8_t key : {static_cast<uint8_t>('n'), static_cast<uint8_t>(kKeyEsc)}) {
    dos::push_extended_key(kScanDown);
    dos::push_key(key);
    dos::push_key('z');
    EXPECT_EQ(FormStep(), 0);
    EXPECT_FALSE(dos::key_waiting());
    EXPECT_EQ(Done, 0);
  }
  dos::push_extended_key(kScanDown);
  dos::push_extended_key(kScanF1);  // an extended key: 0 answers, its code is dropped
  EXPECT_EQ(FormStep(), 0);
  EXPECT_FALSE(dos::key_waiting());

  fs::path dir = ScratchDir("form");
  {
    const InFolder in_dir(dir);
    dos::push_extended_key(kScanDown);
    dos::push_key('Y');
    EXPECT_EQ(FormStep(), 1);
    EXPECT_EQ(Done, 1);
    EXPECT_TRUE(fs::exists(dir / "   .APP"));
  }
  fs::remove_all(dir);
}
