// The main job end to end: the form filled in through the keyboard, confirmed,
// and the application file left in the current directory.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden";

// A key far enough in the future to arrive after everything before it was
// typed and shown (each keystroke shows a frame).
const std::string kLater = "{wait 60000}";

std::vector<std::string> AppFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".APP") names.push_back(e.path().filename());
  return names;
}

// Palette indices of colour section s (32 entries from 16 + 32 (s - 1)).
bool InSection(int index, int s) { return index >= 16 + 32 * (s - 1) && index < 48 + 32 * (s - 1); }

int CountInRect(const IndexedImage& image, int left, int top, int right, int bottom,
                bool (*pred)(int)) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) n += pred(image.at(x, y)) ? 1 : 0;
  return n;
}

}  // namespace

TEST(Form, FilledConfirmedAndSavedOnEveryMachine) {
  for (const char* machine : {"486", "386sx"}) {
    fs::path dir = ScratchDir(std::string("form-") + machine);
    ProgramRun run =
        RunZentar({"--machine", machine, "--keys", kToForm + GoldenFormKeys() + "y"}, dir);
    EXPECT_EQ(run.status, 0) << machine << run.err;
    EXPECT_EQ(AppFiles(dir), std::vector<std::string>{"ZBBS.APP"}) << machine;
    EXPECT_EQ(ReadFile(dir / "ZBBS.APP"), ReadFile(kGolden / "ZBBS.APP")) << machine;
    std::vector<std::string> rows = run.text_rows();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[3], "Anyway, you be done dude. The application is saved as ZBBS.APP. Just");
    EXPECT_EQ(rows[4], "upload it to Quorvale, 555-555-0142.");
    for (int c = 55; c <= 62; ++c) EXPECT_EQ(run.attr_at(c, 4), 0x0A) << "file name, column " << c;
    EXPECT_EQ(run.attr_at(63, 4), 0x07);
  }
}

TEST(Form, AnEmptyAcronymIsAskedForAndNothingIsSaved) {
  // Every field but the acronym, then Enter twice more on the last field.
  std::string keys = kToForm;
  for (int i = 0; i < 24; ++i) keys += (i == 14 ? "{Enter}" : "v{Enter}");
  keys += "{Enter}{Enter}";
  fs::path dir = ScratchDir("form-no-acronym");
  ProgramRun run = RunZentar({"--machine", "486", "--keys", keys}, dir);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_TRUE(AppFiles(dir).empty());
  IndexedImage vga = ReadIndexedPng(run.dump() / "vga.png");
  ASSERT_TRUE(vga.ok());
  // The reminder stands in the help line's place, in section 2.
  EXPECT_GT(CountInRect(vga, 0, 189, 319, 196, [](int c) { return InSection(c, 2); }), 100);
  EXPECT_EQ(CountInRect(vga, 0, 187, 319, 199, [](int c) { return InSection(c, 3); }), 0);
}

TEST(Form, AnyKeyButYAtTheConfirmationReturnsToTheLastField) {
  // N, then (after the typed-ahead keys were dropped) an edit of the last
  // field, and the confirmation again with y.
  std::string keys =
      kToForm + GoldenFormKeys() + "n" + kLater + "{Bksp}{Bksp}{Bksp}Nest/207{Enter}y";
  fs::path dir = ScratchDir("form-n");
  ProgramRun run = RunZentar({"--machine", "486", "--keys", keys}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string text = ReadFile(dir / "ZBBS.APP");
  EXPECT_NE(text.find("Board #3/Area Code -----: Owl's Nest/Nest/207\r\n"), std::string::npos)
      << text;
}

TEST(Form, EscAfterTypingLeavesWithoutSaving) {
  fs::path dir = ScratchDir("form-esc");
  ProgramRun run =
      RunZentar({"--machine", "486", "--keys", kToForm + "My Board{Enter}zz{Esc}"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(AppFiles(dir).empty());
  std::vector<std::string> rows = run.text_rows();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[3], "") << "no saved-file lines";
}

TEST(Form, TheFirstScreenShowsTheShadedObjectInItsView) {
  ProgramRun run = RunZentar({"--machine", "486", "--keys", kToForm}, ScratchDir("form-object"));
  EXPECT_EQ(run.status, 3) << run.err;
  IndexedImage vga = ReadIndexedPng(run.dump() / "vga.png");
  ASSERT_TRUE(vga.ok());
  auto face = [](int c) { return c >= 144 && c < 240; };
  EXPECT_GT(CountInRect(vga, 70, 0, 248, 73, face), 1000);
  EXPECT_EQ(CountInRect(vga, 0, 74, 319, 199, face), 0);
  EXPECT_EQ(CountInRect(vga, 0, 0, 69, 73, face) + CountInRect(vga, 249, 0, 319, 73, face), 0);
}

TEST(Form, WithoutACoprocessorTheNameStandsInPlaceOfTheObject) {
  ProgramRun run = RunZentar({"--machine", "386sx", "--keys", "x"}, ScratchDir("intro-no-3d"));
  EXPECT_EQ(run.status, 3) << run.err;
  IndexedImage vga = ReadIndexedPng(run.dump() / "vga.png");
  ASSERT_TRUE(vga.ok());
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      int c = vga.at(x, y);
      if (c == 0) continue;
      EXPECT_TRUE(InSection(c, 1)) << x << "," << y << " = " << c;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  // "ZENTAR-NET" centred on (159, 99): rows 95 to 102, centred within a pixel.
  EXPECT_GE(top, 95);
  EXPECT_LE(bottom, 102);
  EXPECT_NEAR((left + right) / 2.0, 159, 1.5);
}

TEST(Form, APercentInTheAcronymIsWrittenLiterally) {
  const std::string keys = kToForm + AcronymThenConfirmation("5%s%d") + "Y";
  fs::path dir = ScratchDir("form-percent");
  ProgramRun run = RunZentar({"--machine", "486", "--keys", keys}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(AppFiles(dir), std::vector<std::string>{"5%S%D.APP"});
  std::vector<std::string> rows = run.text_rows();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[3], "Anyway, you be done dude. The application is saved as 5%S%D.APP. Just");
  EXPECT_NE(ReadFile(dir / "5%S%D.APP").find("BBS Acronym ------------: 5%s%d\r\n"),
            std::string::npos);
}
