// The window under SDL's offscreen driver: what it shows, read back from the
// renderer, and the host events it turns into keys and mouse input.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dos/clock.h"
#include "dos/console.h"
#include "dos/front_end.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/exit.h"
#include "dos/host/key_script.h"
#include "dos/sdl/desktop.h"
#include "dos/sdl/window_parts.h"
#include "dos/vga.h"
#include "dos/sdl/window.h"
#include "tests/support/run_in_process.h"
#include "tests/support/gif_reader.h"
#include "tests/support/files.h"
#include "tests/support/plain_letter_cases.h"

namespace dos {
namespace {

class Window : public ::testing::Test {
 protected:
  // The offscreen driver's GL surface keeps its first size when the window
  // is resized; the software renderer on the driver's own framebuffer
  // follows the window on every host (and loads no GL driver at all).
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }

  void SetUp() override {
    vga_reset();
    console_reset();
    clear_key_queue();
    mouse_driver_reset_state();
    dir_ = ScratchDir("window").string();
    char* cwd = getcwd(nullptr, 0);
    cwd_ = cwd;
    std::free(cwd);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }

  void TearDown() override {
    set_front_end(nullptr);
    front_.reset();
    vga_reset();
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
    RemoveFolder(dir_);
  }

  // Opens the window at --scale scale, unpaced so that tests run at once.
  void Open(int scale, bool integer_scaling = false, bool close_at_end = false) {
    WindowSettings settings;
    settings.scale = scale;
    settings.integer_scaling = integer_scaling;
    settings.close_at_end = close_at_end;
    front_ = make_window_front_end(settings, {{}, 0});
    ASSERT_NE(front_, nullptr);
    set_front_end(front_.get());
  }

  // Mode 13h with entries 1.. set to distinct colours and a pattern shown.
  void ShowPattern() {
    set_video_mode(kModeGraphics);
    outp(kDacWriteIndexPort, 1);
    for (int i = 1; i < 8; ++i) {
      outp(kDacDataPort, static_cast<uint8_t>(i * 9));
      outp(kDacDataPort, static_cast<uint8_t>(63 - i * 7));
      outp(kDacDataPort, static_cast<uint8_t>(i * 5 + 20));
    }
    static uint8_t frame[kVgaBytes];
    for (int y = 0; y < kVgaHeight; ++y)
      for (int x = 0; x < kVgaWidth; ++x)
        frame[y * kVgaWidth + x] = static_cast<uint8_t>((x / 3 + y / 2 + x * y) % 8);
    vga_show(0, frame, kVgaBytes);
  }

  uint32_t DacColour(uint8_t index) {
    const DacEntry& e = dac_entries()[index];
    return 0xFF000000u | (dac_to_8bit(e.red) << 16) | (dac_to_8bit(e.green) << 8) |
           dac_to_8bit(e.blue);
  }

  void Read() { ASSERT_TRUE(window_read_output(&out_, &out_w_, &out_h_)); }
  uint32_t Out(int x, int y) { return out_[static_cast<size_t>(y) * out_w_ + x] | 0xFF000000u; }

  void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
  }
  void PushKey(SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_handle());
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    Push(e);
  }
  void PushKeyUp(SDL_Scancode scancode, SDL_Keycode keycode) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_handle());
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    Push(e);
  }
  void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_handle());
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    Push(e);
  }
  void PushMouse(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window_handle());
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(window_handle());
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }

  std::vector<int> Keys() {
    std::vector<int> keys;
    while (key_waiting()) keys.push_back(getch());
    return keys;
  }

  MouseRegisters Driver(int16_t ax, int16_t bx = 0) {
    MouseRegisters r{ax, bx, 0, 0};
    int33(&r);
    return r;
  }

  std::unique_ptr<FrontEnd> front_;
  std::vector<uint32_t> out_;
  int out_w_ = 0, out_h_ = 0;
  std::string dir_, cwd_;
};

TEST_F(Window, GraphicsFrameIsVideoMemoryThroughTheDac) {
  // 1600 x 1200 is 5 x 6 times 320 x 200: each PC pixel a block of 5 x 6.
  Open(5);
  ShowPattern();
  Read();
  ASSERT_EQ(out_w_, 1600);
  ASSERT_EQ(out_h_, 1200);
  int wrong = 0;
  for (int y = 0; y < out_h_ && wrong < 5; ++y)
    for (int x = 0; x < out_w_ && wrong < 5; ++x) {
      const uint32_t want = DacColour(video_memory()[(y / 6) * kVgaWidth + x / 5]);
      if (Out(x, y) != want) {
        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << Out(x, y) << " not "
                      << want;
        ++wrong;
      }
    }
}

TEST_F(Window, PaletteChangeShowsWithoutAFrame) {
  Open(5);
  ShowPattern();
  outp(kDacWriteIndexPort, static_cast<uint8_t>(video_memory()[0]));
  for (uint8_t v : {63, 63, 0}) outp(kDacDataPort, v);
  Read();
  EXPECT_EQ(Out(0, 0), 0xFFFFFF00u);
}

TEST_F(Window, TextCellIsTheFontsGlyphInItsColours) {
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(load_console_font(kDefaultFontPath, &font, &error)) << error;
  // 960 x 720 with integer scaling: the 400 lines once each, 533 wide for 4:3,
  // centred. Across, a dot is narrower than an output pixel, so a dot is
  // checked at its centre where its neighbours have its colour too (the
  // smooth scale may blend at a change of colour, nowhere else).
  Open(3, true);
  textcolor(14);
  textbackground(1);
  gotoxy(3, 2);
  cprintf("A\xC4");
  gotoxy(1, 25);  // the cursor out of the way
  Read();
  const int left = 2 * kCellWidth, top = 160 + kCellHeight, area_x = 213, area_w = 533;
  // 1 ink, 0 the cells' blue, -1 the black screen beside them.
  auto dot = [&](int code, int line, int x) {
    if (x < 0 || x >= 2 * kCellWidth) return -1;
    return (font.rows[x < kCellWidth ? 'A' : code][line] & (1u << (8 - x % kCellWidth))) ? 1 : 0;
  };
  int checked = 0;
  for (int line = 0; line < kCellHeight; ++line)
    for (int x = 0; x < 2 * kCellWidth; ++x) {
      const int ink = dot(0xC4, line, x);
      if (dot(0xC4, line, x - 1) != ink || dot(0xC4, line, x + 1) != ink) continue;
      const int px = area_x + static_cast<int>((left + x + 0.5) * area_w / kTextWidth);
      EXPECT_EQ(Out(px, top + line), ink ? text_colour(14) : text_colour(1))
          << "line " << line << " dot " << x;
      ++checked;
    }
  EXPECT_GT(checked, 150);
  EXPECT_EQ(Out(0, 0), 0xFF000000u);  // the border
  EXPECT_EQ(Out(area_x - 1, 300), 0xFF000000u);
  EXPECT_EQ(Out(area_x + area_w, 300), 0xFF000000u);
}

TEST_F(Window, ResizeKeepsFourToThree) {
  Open(2);
  set_video_mode(kModeGraphics);
  outp(kDacWriteIndexPort, 9);
  for (uint8_t v : {63, 0, 0}) outp(kDacDataPort, v);
  static uint8_t red[kVgaBytes];
  std::fill(std::begin(red), std::end(red), 9);
  vga_show(0, red, kVgaBytes);
  SDL_SetWindowSize(window_handle(), 1000, 500);
  window_handle_events();
  Read();
  ASSERT_EQ(out_w_, 1000);
  ASSERT_EQ(out_h_, 500);
  // 666 x 500 in the middle, black bars of 167 at the sides.
  const uint32_t black = 0xFF000000u, colour = 0xFFFF0000u;
  for (int y : {0, 250, 499}) {
    EXPECT_EQ(Out(166, y), black) << y;
    EXPECT_EQ(Out(167, y), colour) << y;
    EXPECT_EQ(Out(832, y), colour) << y;
    EXPECT_EQ(Out(833, y), black) << y;
  }
}

// Reads a PNG: its size, colour type and pixels (indices or RGB bytes).
bool ReadPng(const std::string& path, int* w, int* h, int* type, std::vector<uint8_t>* data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  *type = png_get_color_type(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  data->assign(row_bytes * *h, 0);
  std::vector<png_bytep> rows(*h);
  for (int y = 0; y < *h; ++y) rows[y] = data->data() + y * row_bytes;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  png_image_free(&image);
  return true;
}

TEST_F(Window, PrintScreenSavesWhatIsShownAndNeverOverwrites) {
  Open(2);
  ShowPattern();
  PushKey(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0);
  front_->poll();
  int w = 0, h = 0, type = 0;
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadPng("zentar-0001.png", &w, &h, &type, &data));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), video_memory()));
  EXPECT_FALSE(key_waiting()) << "the key reaches the program";

  // A file of someone else's in the way stays; the next free name is used.
  std::FILE* f = std::fopen("zentar-0002.png", "w");
  std::fputs("keep", f);
  std::fclose(f);
  set_video_mode(kModeText);
  cprintf("Hello");
  PushKey(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0);
  front_->poll();
  struct stat st;
  ASSERT_EQ(stat("zentar-0002.png", &st), 0);
  EXPECT_EQ(st.st_size, 4);
  ASSERT_TRUE(ReadPng("zentar-0003.png", &w, &h, &type, &data));
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 400);
  EXPECT_EQ(type, PNG_COLOR_TYPE_RGB);
}

TEST_F(Window, PrintScreenSavesOnceWithOrWithoutItsPress) {
  Open(2);
  ShowPattern();
  // Press and release: one screenshot, on the press.
  PushKey(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0);
  front_->poll();
  EXPECT_EQ(access("zentar-0001.png", F_OK), 0);
  PushKeyUp(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
  front_->poll();
  EXPECT_NE(access("zentar-0002.png", F_OK), 0);
  // A release without its press (the desktop took the press): saved then.
  PushKeyUp(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
  front_->poll();
  EXPECT_EQ(access("zentar-0002.png", F_OK), 0);
  PushKeyUp(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
  front_->poll();
  EXPECT_EQ(access("zentar-0003.png", F_OK), 0);
  EXPECT_NE(access("zentar-0004.png", F_OK), 0);
  EXPECT_FALSE(key_waiting());
}

TEST_F(Window, CtrlAltF5RecordsTheShownScreensIntoTheNextFreeGif) {
  Open(2);
  std::FILE* f = std::fopen("zentar-0001.gif", "w");  // someone else's: kept
  std::fputs("keep", f);
  std::fclose(f);
  textcolor(14);
  cprintf("Recorded");
  testing::internal::CaptureStderr();
  PushKey(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LALT);
  front_->poll();
  front_->delay(30);
  // The mode changes: that file ends, the next one goes on at 320 x 200.
  ShowPattern();
  front_->delay(30);
  PushKey(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LSHIFT);  // the same
  front_->poll();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      err.find("recording the window into zentar-0002.gif (Ctrl+Alt+F5 or Ctrl+Shift+F5 stops)"),
      std::string::npos)
      << err;
  EXPECT_NE(err.find("saved the recording as zentar-0002.gif"), std::string::npos) << err;
  EXPECT_NE(err.find("saved the recording as zentar-0003.gif"), std::string::npos) << err;
  EXPECT_NE(err.find("saved the recording as zentar-0002.gif (1 frame, "), std::string::npos)
      << err;
  EXPECT_FALSE(key_waiting()) << "the key reaches the program";
  struct stat st;
  ASSERT_EQ(stat("zentar-0001.gif", &st), 0);
  EXPECT_EQ(st.st_size, 4);

  giftest::Animation text, graphics;
  std::string error;
  ASSERT_TRUE(giftest::read_gif("zentar-0002.gif", &text, &error)) << error;
  ASSERT_TRUE(giftest::read_gif("zentar-0003.gif", &graphics, &error)) << error;
  ASSERT_EQ(text.width, kTextWidth);
  ASSERT_EQ(text.height, kTextHeight);
  ASSERT_FALSE(text.frames.empty());
  ConsoleFont font;
  ASSERT_TRUE(load_console_font(kDefaultFontPath, &font, &error)) << error;
  std::vector<uint32_t> want(kTextWidth * kTextHeight);
  draw_text_screen(console_cells(), font, {cursor_column(), cursor_row(), false, true},
                   want.data());
  // The cursor may blink; the letters are what they are.
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < 8 * kCellWidth; ++x)
      ASSERT_EQ(text.frames[0].screen[y * kTextWidth + x], want[y * kTextWidth + x] & 0xFFFFFF)
          << x << "," << y;
  ASSERT_EQ(graphics.width, kVgaWidth);
  ASSERT_EQ(graphics.height, kVgaHeight);
  ASSERT_FALSE(graphics.frames.empty());
  for (int i = 0; i < kVgaBytes; ++i)
    ASSERT_EQ(graphics.frames.back().screen[i], DacColour(video_memory()[i]) & 0xFFFFFF) << i;
}

TEST_F(Window, ShiftInsertAndCtrlVTypeTheClipboard) {
  Open(2);
  const struct {
    const char* clipboard;
    const char* typed;
  } cases[] = {
      {"hello", "hello"},
      {"line one\r\nline two\n", "line oneline two"},
      {"a\tb\x1b"
       "c",
       "a bc"},  // a tab is a space, other control characters go
      {"na\xC3\xAFve \xE2\x82\xAC"
       "1",
       "naive 1"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SDL_SetClipboardText(c.clipboard), 0) << SDL_GetError();
    PushKey(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT);
    PushKey(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL);
    PushText("v");  // what a desktop may type with Ctrl+V: not a key of its own
    front_->poll();
    std::vector<int> want;
    for (int round = 0; round < 2; ++round)
      for (const char* p = c.typed; *p != 0; ++p) want.push_back(static_cast<uint8_t>(*p));
    EXPECT_EQ(Keys(), want) << c.clipboard;
  }
  // Insert alone is still the Ins key.
  PushKey(SDL_SCANCODE_INSERT, SDLK_INSERT, 0);
  front_->poll();
  EXPECT_EQ(Keys(), (std::vector<int>{0, 82}));
}

TEST_F(Window, KeyEventsArriveAsBiosCodesInOrder) {
  Open(2);
  PushKey(SDL_SCANCODE_H, SDLK_h, 0);
  PushText("h");
  PushKey(SDL_SCANCODE_UP, SDLK_UP, 0);
  PushText("\xC3\xA9");  // in plain letters
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, 0);
  // Alt+X gives its scan code; the letter that the host may type with it is dropped.
  PushKey(SDL_SCANCODE_X, SDLK_x, KMOD_LALT);
  PushText("x");
  PushKey(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0);
  front_->poll();
  EXPECT_EQ(Keys(), (std::vector<int>{'h', 0, 72, 'e', 13, 0, 45, 3, 27}));
}

// Text input and the clipboard, over the one table of plain letters.
TEST_F(Window, TypedAndPastedLettersArePlainLetters) {
  Open(2);
  for (const PlainLetterCase& c : kPlainLetterCases) {
    std::vector<int> want;
    for (const char* p = c.typed; *p != 0; ++p) want.push_back(static_cast<uint8_t>(*p));
    PushText(c.given);
    front_->poll();
    EXPECT_EQ(Keys(), want) << c.given;
    ASSERT_EQ(SDL_SetClipboardText(c.given), 0) << SDL_GetError();
    PushKey(SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL);
    PushText("v");  // what a desktop may type with Ctrl+V: not a key of its own
    front_->poll();
    EXPECT_EQ(Keys(), want) << c.given;
  }
}

TEST_F(Window, PointerMotionAndClickReachTheDriverInItsUnits) {
  Open(2);  // 640 x 480, the area fills it
  set_video_mode(kModeGraphics);
  Driver(0);
  PushMouse(SDL_MOUSEMOTION, 320, 240);
  window_handle_events();
  MouseRegisters r = Driver(3);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 100);
  PushMouse(SDL_MOUSEMOTION, 639, 479);
  PushMouse(SDL_MOUSEBUTTONDOWN, 101, 120, SDL_BUTTON_LEFT);
  PushMouse(SDL_MOUSEBUTTONUP, 101, 120, SDL_BUTTON_LEFT);
  PushMouse(SDL_MOUSEBUTTONDOWN, 101, 120, SDL_BUTTON_RIGHT);
  window_handle_events();
  r = Driver(5, 0);  // left presses
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 100);  // x in even units
  EXPECT_EQ(r.dx, 50);
  EXPECT_EQ(Driver(6, 0).bx, 1);  // left releases
  EXPECT_EQ(Driver(5, 1).bx, 1);  // right presses
  EXPECT_EQ(Driver(6, 1).bx, 0);
  // Beyond the letter-boxed area the position is held at its edge.
  SDL_SetWindowSize(window_handle(), 1000, 480);
  window_handle_events();
  PushMouse(SDL_MOUSEMOTION, 100, 10);
  window_handle_events();
  r = Driver(3);
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 4);
}

TEST_F(Window, ShownPointerIsDrawnOverThePictureOnly) {
  Open(2);
  set_video_mode(kModeGraphics);
  Driver(0);
  Driver(1);  // show
  ASSERT_TRUE(mouse_pointer_shown());
  MouseRegisters at{4, 0, 200, 100};
  int33(&at);
  Read();
  // The tip's outline at (100, 100) in frame pixels, its fill below it.
  EXPECT_EQ(Out(200, 240), 0xFF000000u);
  EXPECT_EQ(Out(202, 246), 0xFFFFFFFFu);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_TRUE(
      std::all_of(video_memory(), video_memory() + kVgaBytes, [](uint8_t v) { return v == 0; }));
  Driver(2);  // hide
  Read();
  EXPECT_EQ(Out(202, 246), DacColour(0));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// The last text screen goes to standard output at the end; the window
// closes then with --close-at-end, else it keeps the screen until a key
// (a modifier alone is no key).
TEST_F(Window, FinishWritesTheLastTextScreen) {
  for (const bool close_at_end : {true, false}) {
    console_reset();
    Open(2, false, close_at_end);
    textcolor(10);
    cprintf("Well, what'd ya think?\r\n\r\nBye");
    testing::internal::CaptureStdout();
    front_->finish(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Well, what'd ya think?\n\nBye\n");
    EXPECT_EQ(window_handle() == nullptr, close_at_end);
    for (const SDL_Scancode key : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_SPACE}) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.scancode = key;
      SDL_PushEvent(&e);
    }
    front_->keep_last_screen();
    EXPECT_EQ(window_handle(), nullptr);
    set_front_end(nullptr);
    front_.reset();
  }
}

TEST_F(Window, ClosingTheWindowEndsTheRunWithoutSaving) {
  EXPECT_EXIT(
      {
        Open(2);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        front_->poll();
      },
      testing::ExitedWithCode(0), "window was closed; nothing was saved");
}

// A recording that a signal cuts short is removed by the clean-up: no
// partial GIF stays behind.
TEST_F(Window, ATerminatingSignalDuringARecordingRemovesItsFile) {
  // The death test's child runs in a folder named after this process.
  const std::string folder = "/tmp/zentar-window-signal-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  EXPECT_EXIT(
      {
        const std::string here = "/tmp/zentar-window-signal-" + std::to_string(getppid());
        if (chdir(here.c_str()) != 0) std::exit(1);
        Open(2);
        cprintf("Recorded");
        PushKey(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL | KMOD_LALT);
        front_->poll();
        front_->delay(30);
        if (access("zentar-0001.gif", F_OK) != 0) std::exit(2);
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "recording the window into zentar-0001.gif");
  EXPECT_NE(access((folder + "/zentar-0001.gif").c_str(), F_OK), 0);
  RemoveFolder(folder);
}

TEST_F(Window, CtrlCEndsTheRunWithStatus130) {
  EXPECT_EXIT(
      {
        Open(2);
        std::raise(SIGINT);
        front_->delay(1);
      },
      testing::ExitedWithCode(130), "interrupted; nothing was saved");
}

TEST_F(Window, KeyScriptArrivesInRealTime) {
  KeyScript script;
  ASSERT_TRUE(parse_key_script("a{wait 300}b{Move 100 50}{Press L}", &script, nullptr));
  front_ = make_window_front_end(WindowSettings{}, {script, 0});
  ASSERT_NE(front_, nullptr);
  set_front_end(front_.get());
  front_->poll();
  EXPECT_EQ(Keys(), std::vector<int>{'a'});
  // b has not arrived yet: it is not waiting.
  front_->wait_for_key();
  EXPECT_EQ(Keys(), std::vector<int>{'b'});
  front_->delay(1);
  const MouseRegisters r = Driver(5, 0);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 100);
  EXPECT_EQ(r.dx, 50);
}

// Where OpenGL would be drawn by the processor is told without OpenGL:
// LIBGL_ALWAYS_SOFTWARE (as Mesa reads it) says so on any display; SDL's offscreen display
// (neither X11 nor a Linux display of its own) says nothing by itself.
TEST_F(Window, SoftwareOpenGLIsToldFromTheEnvironment) {
  Open(1);
  const struct {
    const char* value;  // LIBGL_ALWAYS_SOFTWARE; null: unset
    bool on_processor;
  } kCases[] = {{nullptr, false}, {"1", true},      {"true", true}, {"Yes", true},
                {"0", false},     {"false", false}, {"", false}};
  for (const auto& c : kCases) {
    if (c.value == nullptr)
      unsetenv("LIBGL_ALWAYS_SOFTWARE");
    else
      setenv("LIBGL_ALWAYS_SOFTWARE", c.value, 1);
    EXPECT_EQ(desktop_draws_gl_on_processor(window_handle()), c.on_processor)
        << (c.value != nullptr ? c.value : "unset");
  }
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

TEST(WindowFont, UnreadableFontIsOneLineAndNoWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  WindowSettings settings;
  settings.font_path = "/no/such/font.psf.gz";
  testing::internal::CaptureStderr();
  EXPECT_EQ(make_window_front_end(settings, {}), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/no/such/font.psf.gz"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace
}  // namespace dos

namespace {

// A whole run in the window, through the host, under the offscreen driver.
TEST(WindowRun, TheTraceIsWholeAfterTheWindowClosesAndTheStatusIsTheRunsOwn) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  const std::filesystem::path dir = ScratchDir("window-trace");
  struct Case {
    void (*program)();
    int status;
  } cases[] = {{[] { dos::delay(5); }, dos::kExitNormal},
               {[] { dos::exit_program(dos::kExitFatal); }, dos::kExitFatal}};
  for (const Case& c : cases) {
    const std::string trace = (dir / "trace.txt").string();
    InProcessRun r =
        RunInProcess({"--window", "--refresh", "0", "--close-at-end", "--trace", trace}, c.program);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::vector<std::string> lines = ReadLines(trace);
    ASSERT_FALSE(lines.empty());
    const std::string& last = lines.back();
    EXPECT_EQ(last.substr(last.find(' ')), " exit " + std::to_string(c.status)) << last;
  }
}

}  // namespace

namespace {

// Without --close-at-end the run's last text screen stays after the end:
// the window is presented again once the outputs are written, and the run
// ends with its own status at the key script's next key (as at a key typed
// into the window).
TEST(WindowRun, TheLastScreenStaysUntilAKeyThenTheStatusIsTheRunsOwn) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  static int presents_after_end;
  static bool ended;
  dos::set_window_present_hook([] { presents_after_end += ended ? 1 : 0; });
  struct Case {
    void (*program)();
    int status;
  } cases[] = {{[] {
                  dos::delay(5);
                  ended = true;
                },
                dos::kExitNormal},
               {[] {
                  ended = true;
                  dos::exit_program(dos::kExitFatal);
                },
                dos::kExitFatal}};
  for (const Case& c : cases) {
    presents_after_end = 0;
    ended = false;
    InProcessRun r =
        RunInProcess({"--window", "--refresh", "0", "--keys", "ab{wait 300}x"}, c.program);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_GT(presents_after_end, 0)
        << "the last screen was not shown after the end, status " << c.status;
  }
  dos::set_window_present_hook(nullptr);
}

// The no-display line names what is missing in plain words, SDL's after.
TEST(NoDisplayWords, PlainWordsFirstThenSdls) {
  struct Case {
    const char *display, *wayland, *driver;
    const char* want;
  } cases[] = {
      {nullptr, nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set; SDL: x"},
      {"", "", nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set; SDL: x"},
      {":5", nullptr, nullptr, "the X display :5 could not be opened; SDL: x"},
      {nullptr, "wayland-1", nullptr, "the Wayland display wayland-1 could not be opened; SDL: x"},
      {":5", "wayland-1", nullptr,
       "neither the Wayland display wayland-1 nor the X display :5 could be opened; SDL: x"},
      {":5", nullptr, "kmsdrm", "SDL_VIDEODRIVER=kmsdrm opened no display; SDL: x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::no_display_words(c.display, c.wayland, c.driver, "x"), c.want);
  EXPECT_EQ(dos::no_display_words(":5", nullptr, nullptr, ""),
            "the X display :5 could not be opened");
}

}  // namespace
