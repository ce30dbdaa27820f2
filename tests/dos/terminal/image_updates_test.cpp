// The images of what changed, read back as a sixel or kitty terminal reads
// them: after every frame the screen shows what the whole picture would,
// while a few changed pixels cost a small part of the whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/terminal/terminal_parts.h"
#include "tests/dos/terminal/screen_model.h"

using namespace dos::terminal;

namespace {

struct Frame {
  std::vector<uint8_t> memory = std::vector<uint8_t>(dos::kVgaBytes);
  dos::DacEntry dac[256] = {};
  Frame() {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        memory[y * 320 + x] = static_cast<uint8_t>((x / 3 + y / 5) % 40 + (x > y ? 100 : 0));
    for (int i = 0; i < 256; ++i)
      dac[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 5) % 64),
                static_cast<uint8_t>(63 - i % 64)};
  }
  void Fill(int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) memory[y * 320 + x] = colour;
  }
};

struct Step {
  const char* what;
  void (*change)(Frame*);
  bool whole;  // the whole picture is sent again
};

const Step kSteps[] = {
    {"the first frame", [](Frame*) {}, true},
    {"one pixel", [](Frame* f) { f->memory[50 * 320 + 100] = 7; }, false},
    {"a field and a far pixel",
     [](Frame* f) { f->Fill(40, 150, 120, 160, 3), f->memory[10 * 320 + 300] = 9; }, false},
    {"the same field again", [](Frame* f) { f->Fill(40, 150, 120, 160, 4); }, false},
    {"nothing", [](Frame*) {}, false},
    {"the corner pixels", [](Frame* f) { f->memory[0] = 1, f->memory[199 * 320 + 319] = 2; },
     false},
    {"a colour of the palette",
     [](Frame* f) {
       f->dac[3] = {63, 0, 0};
     },
     true},
    {"most of the picture", [](Frame* f) { f->Fill(0, 0, 300, 180, 5); }, true},
    {"a field after", [](Frame* f) { f->Fill(200, 190, 260, 199, 6); }, false},
};

struct Layout {
  const char* name;
  Graphics graphics;
  int columns, rows, cell_w, cell_h;
  bool tmux;
  RegisterSharing sharing = RegisterSharing::kPrivate;
};

// A terminal as the layout has it: sixel images share their registers from
// the start, or once told.
ScreenModel Terminal(const Layout& setup) {
  return ScreenModel(setup.columns, setup.rows, setup.cell_w, setup.cell_h,
                     setup.sharing == RegisterSharing::kShared);
}

class ImageUpdatesTest : public testing::TestWithParam<Layout> {};

TEST_P(ImageUpdatesTest, EveryFrameLooksAsTheWholeAndSmallChangesCostLittle) {
  const Layout& setup = GetParam();
  const bool sixel = setup.graphics == Graphics::kSixel;
  Multiplexer multiplexer;
  if (setup.tmux) multiplexer.kind = Multiplexer::kTmux, multiplexer.passthrough = true;
  ImageUpdates updates(setup.graphics, multiplexer, setup.sharing);
  const CellArea area = picture_cells(setup.columns, setup.rows, setup.cell_w, setup.cell_h, true);
  ScreenModel screen = Terminal(setup);
  Frame frame;
  size_t whole_bytes = 0;
  for (const Step& step : kSteps) {
    step.change(&frame);
    std::string out;
    updates.append(frame.memory.data(), frame.dac, area, setup.cell_w, setup.cell_h, &out);
    if (setup.tmux) {
      // Past tmux, nothing of an image but inside the wrapping (where
      // every ESC is doubled).
      const std::string start = sixel ? "\x1bP0" : "\x1b_G";
      for (size_t at = out.find(start); at != std::string::npos; at = out.find(start, at + 1))
        EXPECT_TRUE(at > 0 && out[at - 1] == '\x1b') << step.what;
      if (!out.empty()) {
        EXPECT_NE(out.find("\x1bPtmux;"), std::string::npos) << step.what;
      }
    }
    screen.Feed(out);
    ASSERT_EQ(screen.errors(), 0) << step.what;
    EXPECT_TRUE(screen.Pixels(area) == ExpectedPixels(frame.memory.data(), frame.dac, area,
                                                      setup.cell_w, setup.cell_h, sixel))
        << step.what;
    // Shared registers once defined are not defined again: the small
    // changes draw in colours the first frame had.
    if (setup.sharing != RegisterSharing::kPrivate && !step.whole) {
      EXPECT_EQ(out.find(";2;"), std::string::npos) << step.what;
    }
    if (step.whole) {
      whole_bytes = out.size();
    } else if (std::string(step.what) != "nothing") {
      // A kitty whole frame is packed hard (zlib level 6), so that the
      // fixed cost of each small image (its PNG's chunks, the escape, about
      // 110 bytes) weighs more against it: a sixth, not an eighth.
      const size_t part = sixel ? 8 : 6;
      EXPECT_LT(out.size() * part, whole_bytes)
          << step.what << ": " << out.size() << " of " << whole_bytes;
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

TEST_P(ImageUpdatesTest, ManySmallChangesLeaveABoundedStackOfImages) {
  const Layout& setup = GetParam();
  ImageUpdates updates(setup.graphics, Multiplexer{}, setup.sharing);
  const CellArea area = picture_cells(setup.columns, setup.rows, setup.cell_w, setup.cell_h, true);
  ScreenModel screen = Terminal(setup);
  Frame frame;
  int most_images = 0;
  for (int k = 0; k < 400; ++k) {
    // A cursor moving along a row, and a counter in a corner.
    frame.memory[100 * 320 + k % 320] = static_cast<uint8_t>(k);
    frame.memory[(k * 7 % 200) * 320 + (k * 13 % 320)] = static_cast<uint8_t>(k + 1);
    std::string out;
    updates.append(frame.memory.data(), frame.dac, area, setup.cell_w, setup.cell_h, &out);
    screen.Feed(out);
    most_images = std::max(most_images, screen.kitty_images());
  }
  ASSERT_EQ(screen.errors(), 0);
  EXPECT_TRUE(screen.Pixels(area) == ExpectedPixels(frame.memory.data(), frame.dac, area,
                                                    setup.cell_w, setup.cell_h,
                                                    setup.graphics == Graphics::kSixel));
  EXPECT_LE(most_images, 130);
}

// A terminal given back and taken again may hold other colours in its
// registers, and have each image's own registers again: the picture sent
// anew defines all it uses, and asks for shared registers again.
TEST(ImageUpdates, SharedRegistersAreDefinedAnewAfterTheTerminalWasGivenBack) {
  const Layout setup{
      "sixel", Graphics::kSixel, 120, 40, 10, 20, false, RegisterSharing::kMadeShared};
  ImageUpdates updates(setup.graphics, Multiplexer{}, setup.sharing);
  const CellArea area = picture_cells(setup.columns, setup.rows, setup.cell_w, setup.cell_h, true);
  Frame frame;
  for (int taken = 0; taken < 2; ++taken) {
    std::string out;
    updates.append(frame.memory.data(), frame.dac, area, setup.cell_w, setup.cell_h, &out);
    ScreenModel screen = Terminal(setup);
    screen.Feed(out);
    EXPECT_EQ(out.find(kSixelShareRegisters), 0u) << taken;
    EXPECT_EQ(screen.errors(), 0) << taken;
    EXPECT_TRUE(screen.Pixels(area) == ExpectedPixels(frame.memory.data(), frame.dac, area,
                                                      setup.cell_w, setup.cell_h, true))
        << taken;
    updates.forget();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageUpdatesTest,
    testing::Values(Layout{"sixel", Graphics::kSixel, 120, 40, 10, 20, false},
                    Layout{"kitty", Graphics::kKitty, 120, 40, 10, 20, false},
                    Layout{"sixel_odd_cells", Graphics::kSixel, 97, 31, 7, 15, false},
                    Layout{"kitty_odd_cells", Graphics::kKitty, 97, 31, 7, 15, false},
                    Layout{"sixel_past_tmux", Graphics::kSixel, 120, 40, 10, 20, true},
                    Layout{"kitty_past_tmux", Graphics::kKitty, 120, 40, 10, 20, true},
                    Layout{"sixel_shared_registers", Graphics::kSixel, 120, 40, 10, 20, false,
                           RegisterSharing::kShared},
                    Layout{"sixel_registers_made_shared", Graphics::kSixel, 97, 31, 7, 15, false,
                           RegisterSharing::kMadeShared}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
