// zentar-view end to end: the real program headless with a key script of
// mouse moves and clicks. Its frames are compared with DispObject's drawn in
// this process for the camera and light that the clicks should have made.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"
#include "dos/shown_picture.h"
#include "tests/support/run_zentar.h"
#include "viewer/layout.h"
#include "viewer/viewer.h"
#include "zentar/zentar.h"

namespace fs = std::filesystem;

namespace {

using view::Scene;

constexpr int kBandRows = view::kBandBottom - view::kBandTop + 1;
const Scene kStart{view::kStartH,      view::kStartV,      view::kStartDist,
                   view::kStartLightX, view::kStartLightY, view::kStartLightZ,
                   view::kStartSides,  view::kStartSize,   false};

// The library set up in this process as the viewer sets it up: the frame,
// the font (to find the digits), the palette and the shipped object.
class Library : public testing::Environment {
 public:
  void SetUp() override {
    dos::set_data_dir(ZENTAR_DATA_DIR);
    dos::far_heap_configure(560 * 1024);
    AllocGraphicsBuf();
    ASSERT_NE(Frame, nullptr);
    LoadNewFont("FONTLOW.DAT");
    LoadPalette("PALETTE.DAT");
    InitBufs(50, 8, 5000);
    AllocObjectBufTypes(0);
    ASSERT_EQ(Load3DObject("ZENTAR.3D", 0), 1);
  }
  void TearDown() override {
    UninitBufs();
    FreeGraphicsBuf();
  }
};
const auto* const kLibrary = testing::AddGlobalTestEnvironment(new Library);

// The view window of a size, written down by hand from the layout's rule
// (viewer/layout.h) rather than worked out as the viewer does: at 100 the
// whole band, 320 x 151; a smaller size that share of the band's width and
// height, cut to whole pixels, centred with the odd pixel to the right and
// below.
struct Window {
  int16_t left, top, right, bottom;
  bool operator==(const Window& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
const struct {
  uint16_t size;
  Window window;
} kWindows[] = {
    {100, {0, 0, 319, 150}},  {90, {16, 8, 303, 142}},  {50, {80, 38, 239, 112}},
    {33, {107, 51, 211, 99}}, {10, {144, 68, 175, 82}},
};
Window WindowOfSize(uint16_t size) {
  for (const auto& w : kWindows)
    if (w.size == size) return w.window;
  ADD_FAILURE() << "no window written down for size " << size;
  return kWindows[0].window;
}

// The band's rows as the 3D library's DispObject draws the scene in the
// window of its size, from the camera by angles and the light by position.
std::vector<uint8_t> ReferenceBand(const Scene& s) {
  GFillBox(0, 0, kFrameWidth - 1, kFrameHeight - 1, kColorBlack);
  const Window w = WindowOfSize(s.size);
  SetView(w.left, w.top, w.right, w.bottom);
  Init3D();
  CalcPosition(s.h, s.v, s.dist, &From);
  Light = {s.light_x, s.light_y, s.light_z};
  CurAction = 0;
  CurSubAction = 0;
  if (s.shadow) DispObject(1, s.sides);
  DispObject(0, s.sides);
  return std::vector<uint8_t>(Frame + view::kBandTop * kFrameWidth,
                              Frame + (view::kBandBottom + 1) * kFrameWidth);
}

std::vector<uint8_t> Band(const IndexedImage& image) {
  if (!image.ok()) return {};
  return std::vector<uint8_t>(image.pixels.begin() + view::kBandTop * kFrameWidth,
                              image.pixels.begin() + (view::kBandBottom + 1) * kFrameWidth);
}

// The middle column of character index of text drawn from left.
int CharX(int16_t left, const std::string& text, int index) {
  const int glyph = static_cast<unsigned char>(text[index]) - 33;
  return left + CalcWidth(text.substr(0, index).c_str()) + TheFont[glyph].Size / 2;
}

// Moves the pointer to frame pixel (x, y) (the driver's x is in half
// pixels) and clicks there; the program has drawn again before the next.
std::string ClickAt(int x, int y, char button) {
  const std::string b(1, button);
  return "{Move " + std::to_string(2 * x) + " " + std::to_string(y + 3) + "}{Press " + b +
         "}{Release " + b + "}{wait 100}";
}

// A click on character index of a field's text as it is shown then.
struct Click {
  int16_t left, top;
  std::string text;
  int index;
  char button;
};
std::string Clicks(const std::vector<Click>& clicks) {
  std::string script;
  for (const Click& c : clicks) script += ClickAt(CharX(c.left, c.text, c.index), c.top, c.button);
  return script;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string Repeat(const std::string& keys, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += keys + "{wait 20}";
  return script;
}

ProgramRun RunViewer(const std::string& name, const std::string& script,
                     std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--keys", "{wait 100}" + script + "{wait 100}{Esc}"};
  args.insert(args.end(), more.begin(), more.end());
  return RunProgram(VIEWER_BINARY, args, ScratchDir("viewer-" + name));
}

IndexedImage LastFrame(const ProgramRun& run) { return ReadIndexedPng(run.dump() / "vga.png"); }

int Shows(const ProgramRun& run) {
  const std::vector<std::string> trace = run.trace();
  return static_cast<int>(std::count_if(trace.begin(), trace.end(), [](const std::string& line) {
    return line.rfind("show ", 0) == 0;
  }));
}

// ---- Clicks and keys that change the scene --------------------------------

// Scripts are made when a test runs: the digits' places need the font,
// which is loaded once the tests start.
struct SceneCase {
  std::string name;
  std::function<std::string()> script;
  std::function<void(Scene*)> change;
};
std::ostream& operator<<(std::ostream& os, const SceneCase& c) { return os << c.name; }

using namespace view;

const SceneCase kSceneCases[] = {
    {"LeftOnTensOfHAddsTen",
     [] {
       return Clicks({{kFirstFieldX, kCameraRowY, "H:110.0", 3, 'L'}});
     },
     [](Scene* s) { s->h = 120; }},
    {"RightOnUnitsOfVSubtractsOne",
     [] {
       return Clicks({{kSecondFieldX, kCameraRowY, "V:020.0", 4, 'R'}});
     },
     [](Scene* s) { s->v = 19; }},
    {"HundredsOfHWrapPast360",
     [] {
       return Clicks({{kFirstFieldX, kCameraRowY, "H:110.0", 2, 'L'},
                      {kFirstFieldX, kCameraRowY, "H:210.0", 2, 'L'},
                      {kFirstFieldX, kCameraRowY, "H:310.0", 2, 'L'}});
     },
     [](Scene* s) { s->h = 50; }},
    {"HBelowZeroWrapsTo359",
     [] {
       return Clicks({{kFirstFieldX, kCameraRowY, "H:110.0", 2, 'R'},
                      {kFirstFieldX, kCameraRowY, "H:010.0", 3, 'R'},
                      {kFirstFieldX, kCameraRowY, "H:000.0", 4, 'R'}});
     },
     [](Scene* s) { s->h = 359; }},
    {"LeftOnUnitsOfDistanceMovesTheCameraAway",
     [] {
       return Clicks({{kThirdFieldX, kCameraRowY, "D:03.00", 3, 'L'}});
     },
     [](Scene* s) { s->dist = 4; }},
    {"RightOnTenthsOfLightZLowersTheLight",
     [] {
       return Clicks({{kThirdFieldX, kLightRowY, "Z:+01.53", 6, 'R'}});
     },
     [](Scene* s) { s->light_z = 1.43; }},
    {"RightOnSidesDrawsOneSided",
     [] {
       return Clicks({{kFirstFieldX, kDrawingRowY, "Sides:2", 6, 'R'}});
     },
     [](Scene* s) { s->sides = 1; }},
    {"RightOnTensOfSizeShrinksTheView",
     [] {
       return Clicks({{kSecondFieldX, kDrawingRowY, "Size:100%", 6, 'R'}});
     },
     [](Scene* s) { s->size = 90; }},
    {"DownArrowsWrapTheElevationBelowZero", [] { return Repeat("{Down}", 21); },
     [](Scene* s) { s->v = 359; }},
    {"LeftArrowTurnsByOneDegree", [] { return std::string("{Left}"); },
     [](Scene* s) { s->h = 109; }},
    {"PgDnMovesFartherByATenth", [] { return Repeat("{PgDn}", 2); },
     [](Scene* s) { s->dist = 3.2; }},
    {"SKeyShowsTheShadow", [] { return std::string("s"); }, [](Scene* s) { s->shadow = true; }},
};

class SceneChange : public testing::TestWithParam<SceneCase> {};

TEST_P(SceneChange, FrameEqualsDispObjectsWithThatScene) {
  const SceneCase& c = GetParam();
  const ProgramRun run = RunViewer(c.name, c.script());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Scene expected = kStart;
  c.change(&expected);
  const std::vector<uint8_t> band = Band(LastFrame(run));
  ASSERT_EQ(band.size(), static_cast<size_t>(kBandRows * kFrameWidth));
  EXPECT_TRUE(band == ReferenceBand(expected));
  EXPECT_FALSE(band == ReferenceBand(kStart));  // the change is seen
  // Nothing is drawn outside the window.
  const Window w = WindowOfSize(expected.size);
  int outside = 0;
  for (int y = 0; y < kBandRows; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      if ((x < w.left || x > w.right || y < w.top || y > w.bottom) &&
          band[y * kFrameWidth + x] != kColorBlack)
        ++outside;
  EXPECT_EQ(outside, 0);
}

TEST(Viewer, TheViewWindowIsTheSizesShareOfTheBandCentred) {
  for (const auto& c : kWindows) {
    Window w{};
    view::ViewWindow(c.size, &w.left, &w.top, &w.right, &w.bottom);
    EXPECT_TRUE(w == c.window) << c.size << ": " << w.left << "," << w.top << " " << w.right << ","
                               << w.bottom;
  }
}

INSTANTIATE_TEST_SUITE_P(Viewer, SceneChange, testing::ValuesIn(kSceneCases),
                         [](const auto& info) { return info.param.name; });

TEST(Viewer, StartsWithTheShippedObjectAndTheDriversPointerOverThePicture) {
  const int x = CharX(kFirstFieldX, "H:110.0", 3);
  const ProgramRun run = RunViewer("start", ClickAt(x, kCameraRowY, 'L'), {"--record", "frames"});
  ASSERT_EQ(run.status, 0) << run.err;
  const IndexedImage first = ReadIndexedPng(run.dir / "frames" / "000001.png");
  const IndexedImage clicked = ReadIndexedPng(run.dir / "frames" / "000002.png");
  ASSERT_TRUE(first.ok() && clicked.ok());
  EXPECT_FALSE(fs::exists(run.dir / "frames" / "000003.png"));  // one frame a change
  // The pointer starts at the top left, over the view, and is drawn there.
  EXPECT_EQ(first.at(0, 0), dos::kPointerOutline);
  EXPECT_EQ(first.at(1, 2), dos::kPointerFill);
  std::vector<uint8_t> band = Band(first);
  std::vector<uint8_t> reference = ReferenceBand(kStart);
  for (int r = 0; r < dos::kPointerHeight; ++r)
    for (int c = 0; c < dos::kPointerWidth; ++c)
      band[r * kFrameWidth + c] = reference[r * kFrameWidth + c];
  EXPECT_TRUE(band == reference);
  // After the click its tip stands on the clicked digit.
  EXPECT_EQ(clicked.at(x, kCameraRowY + 3), dos::kPointerOutline);
  EXPECT_EQ(clicked.at(x + 1, kCameraRowY + 5), dos::kPointerFill);
  // Back in the text console the last frame is kept without the pointer.
  EXPECT_NE(LastFrame(run).at(x + 1, kCameraRowY + 5), dos::kPointerFill);
}

// ---- Clicks that change nothing ---------------------------------------------

struct StillCase {
  std::string name;
  std::function<int()> x;
  int y;
  char button;
};
std::ostream& operator<<(std::ostream& os, const StillCase& c) { return os << c.name; }

const StillCase kStillCases[] = {
    {"RightOnTheBlankBetweenTwoFields", [] { return kFirstFieldX + CalcWidth("H:110.0") + 6; },
     kCameraRowY, 'R'},
    {"RightOnTheRowLabel", [] { return CharX(kRowLabelX, "Camera", 1); }, kCameraRowY, 'R'},
    {"LeftOnTheAnglesLabel", [] { return CharX(kFirstFieldX, "H:110.0", 0); }, kCameraRowY, 'L'},
    {"LeftOnTheAnglesPoint", [] { return CharX(kFirstFieldX, "H:110.0", 5); }, kCameraRowY, 'L'},
    {"LeftOnTheAnglesTenths", [] { return CharX(kFirstFieldX, "H:110.0", 6); }, kCameraRowY, 'L'},
    {"RightOnTheRuleUnderTheView", [] { return 60; }, kRuleY - 3, 'R'},
    {"DistanceBelowOneIsRefused", [] { return CharX(kThirdFieldX, "D:03.00", 2); }, kCameraRowY,
     'R'},
    {"SidesAboveTwoAreRefused", [] { return CharX(kFirstFieldX, "Sides:2", 6); }, kDrawingRowY,
     'L'},
    {"SizeAbove100IsRefused", [] { return CharX(kSecondFieldX, "Size:100%", 5); }, kDrawingRowY,
     'L'},
};

class StillClick : public testing::TestWithParam<StillCase> {};

TEST_P(StillClick, ChangesNothingAndDrawsNothing) {
  static const ProgramRun plain = RunViewer("plain", "");
  const StillCase& c = GetParam();
  const ProgramRun run = RunViewer(c.name, ClickAt(c.x(), c.y, c.button));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Shows(run), Shows(plain));
  EXPECT_TRUE(LastFrame(run).pixels == LastFrame(plain).pixels);
}

INSTANTIATE_TEST_SUITE_P(Viewer, StillClick, testing::ValuesIn(kStillCases),
                         [](const auto& info) { return info.param.name; });

// ---- Files that cannot be shown ---------------------------------------------

// Pixels of the band in colour section s.
int InSection(const std::vector<uint8_t>& band, int s) {
  return static_cast<int>(std::count_if(band.begin(), band.end(), [s](uint8_t v) {
    return v >= Sections[s] && v < Sections[s] + 8 * SectionSizes[s];
  }));
}

TEST(Viewer, DamagedFileShowsTheLoadersMessageInsteadOfTheObject) {
  // (Mended and loaded again with F5: tests/viewer/repair.)
  const std::string good = ReadFile(fs::path(ZENTAR_DATA_DIR) / "ZENTAR.3D");
  ASSERT_GT(good.size(), 1000u);
  const fs::path dir = ScratchDir("viewer-damaged");
  std::FILE* f = std::fopen((dir / "MY.3D").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(good.data(), 1, 300, f);  // cut inside the vertex records
  std::fclose(f);
  const ProgramRun run = RunProgram(VIEWER_BINARY, {"--keys", "{wait 100}{Esc}", "MY.3D"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zentar-view: Damaged object file, not loaded: MY.3D\n");
  const std::vector<uint8_t> band = Band(LastFrame(run));
  EXPECT_GT(InSection(band, kWarningSection), 50);  // the message in its colours
  EXPECT_EQ(InSection(band, 6), 0);                 // and no brass of the object
}

TEST(Viewer, ObjectTooBigForTheHeapSaysSo) {
  // 120 KB hold the frame but not the shipped object's lists.
  const ProgramRun run = RunViewer("small-heap", "", {"--heap", "120"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "zentar-view: Not enough memory for the object: ZENTAR.3D\n");
  EXPECT_GT(InSection(Band(LastFrame(run)), kWarningSection), 50);
}

TEST(Viewer, MissingFileSaysSoOnScreenAndOnceOnStandardErrorForEachTry) {
  const ProgramRun run = RunViewer("missing", "{F5}", {"NOPE.3D"});
  ASSERT_EQ(run.status, 0) << run.err;
  // One line for each try, naming the file.
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 2u) << run.err;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("zentar-view: ", 0), 0u) << line;
    EXPECT_NE(line.find("NOPE.3D"), std::string::npos) << line;
  }
  const std::vector<uint8_t> band = Band(LastFrame(run));
  EXPECT_GT(InSection(band, kWarningSection), 50);
  // Clicks still work while nothing is loaded: the fields change, the band keeps the message.
  const ProgramRun clicked = RunViewer(
      "missing-click", Clicks({{kFirstFieldX, kCameraRowY, "H:110.0", 3, 'L'}}), {"NOPE.3D"});
  EXPECT_TRUE(Band(LastFrame(clicked)) == band);
  EXPECT_FALSE(LastFrame(clicked).pixels == LastFrame(run).pixels);
}

TEST(Viewer, CommandLineTakesOneFileAndTheMachinesOptions) {
  const fs::path dir = ScratchDir("viewer-args");
  ProgramRun two = RunProgram(VIEWER_BINARY, {"A.3D", "B.3D"}, dir);
  EXPECT_EQ(two.status, 2);
  EXPECT_EQ(two.err.rfind("zentar-view: ", 0), 0u) << two.err;
  EXPECT_NE(two.err.substr(0, two.err.find('\n')).find("B.3D"), std::string::npos) << two.err;
  ProgramRun help = RunProgram(VIEWER_BINARY, {"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: zentar-view [OPTION]... [FILE.3D]\n", 0), 0u);
  // A value that looks like a file is the option's: the shipped object is shown.
  ProgramRun valued =
      RunProgram(VIEWER_BINARY, {"--keys", "{wait 100}{Esc}", "--machine", "486"}, dir);
  EXPECT_EQ(valued.status, 0) << valued.err;
  EXPECT_TRUE(Band(LastFrame(valued)) == ReferenceBand(kStart));
}

TEST(Viewer, MachineWithoutCoprocessorIsRefused) {
  const ProgramRun run = RunViewer("386sx", "", {"--machine", "386sx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.text().find("A math-coprocessor is required to run this program."),
            std::string::npos);
}

}  // namespace
