// The program in its window on a real X server (Xvfb), typed at with xdotool:
// the start-up screen shows, a key starts the graphics, Esc ends the run with
// the farewell on standard output and status 0; after a save the farewell
// stays in the window until a key, which the window's own commands are not;
// the viewer's window closes at its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/dos/sdl/x_screen.h"
#include "tests/support/missing_tool.h"
#include "tests/support/files.h"
#include "tests/support/command.h"
#include "tests/support/form_keys.h"

extern char** environ;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";

// Waits for the child up to seconds; its wait status, or -1 when it runs on.
int WaitFor(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool WaitUntil(double seconds, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// The size and RGB bytes of a screenshot.
bool ReadRgbPng(const std::string& path, int* w, int* h, std::vector<uint8_t>* rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  rgb->assign(PNG_IMAGE_SIZE(image), 0);
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  return png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
}

class XServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXvfb, X_OK) != 0 || access(kXdotool, X_OK) != 0)
      ZENTAR_SKIP_WITHOUT_TOOL() << "Xvfb or xdotool is not installed";
    dir_ = ScratchDir("smoke").string();
    // Xvfb picks a free display and writes its number once it is ready.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/xvfb.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {kXvfb,         "-displayfd", "3",   "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp", nullptr};
    ASSERT_EQ(posix_spawn(&xvfb_, kXvfb, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char number[16] = {};
    ssize_t n = 0, got;
    while (n < 15 && (got = read(fds[0], number + n, 15 - n)) > 0) {
      n += got;
      if (std::memchr(number, '\n', n) != nullptr) break;
    }
    close(fds[0]);
    ASSERT_GT(n, 0) << "Xvfb did not start: " << ReadFile(dir_ + "/xvfb.log");
    display_ = ":" + std::to_string(std::atoi(number));
  }

  void TearDown() override {
    if (zentar_ > 0 && WaitFor(zentar_, 0) == -1) {
      kill(zentar_, SIGKILL);
      waitpid(zentar_, nullptr, 0);
    }
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
    if (!dir_.empty()) RemoveFolder(dir_);
  }

  // Runs xdotool on the display; its standard output.
  std::string Xdotool(const std::string& args) {
    const std::string command =
        "DISPLAY=" + display_ + " timeout 20 " + kXdotool + " " + args + " 2>/dev/null";
    return CommandOutput(command);
  }

  void StartZentar(std::vector<std::string> extra = {}) { StartProgram(ZENTAR_BINARY, extra); }

  void StartProgram(const char* binary, std::vector<std::string> extra) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/out.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/err.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    // Leaks are looked for here too; D-Bus (under SDL) keeps memory to the
    // end, which is not the program's: tests/lsan.supp names it.
    std::vector<std::string> env = {
        "DISPLAY=" + display_, "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=1",
        std::string("LSAN_OPTIONS=suppressions=") + ZENTAR_SOURCE_DIR + "/tests/lsan.supp"};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "UBSAN_OPTIONS=", 14) == 0 || std::strncmp(*e, "HOME=", 5) == 0 ||
          std::strncmp(*e, "XDG_CONFIG_HOME=", 16) == 0 ||
          std::strncmp(*e, "XDG_STATE_HOME=", 15) == 0)
        env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {binary, "--data-dir", ZENTAR_DATA_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&zentar_, binary, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Presses PrintScreen and reads the n-th screenshot once the program names it.
  bool Screenshot(int n, int* w, int* h, std::vector<uint8_t>* rgb) {
    char name[32];
    std::snprintf(name, sizeof name, "zentar-%04d.png", n);
    Xdotool("key Print");
    if (!WaitUntil(10, [&] { return ReadFile(dir_ + "/err.txt").find(name) != std::string::npos; }))
      return false;
    return ReadRgbPng(dir_ + "/" + name, w, h, rgb);
  }

  // The window's id once it is mapped, focused.
  std::string FindWindow(const std::string& title = "ZENTAR-NET Application") {
    const std::string window = Xdotool("search --sync --name \"" + title + "\"");
    if (window.empty()) return "";
    const std::string id = window.substr(0, window.find('\n'));
    Xdotool("windowfocus --sync " + id);
    return id;
  }

  bool GeometryBecomes(const std::string& id, int x, int y, int w, int h) {
    xtest::Geometry g;
    const bool ok = WaitUntil(10, [&] {
      return xtest::window_geometry(display_, id, &g) && g.x == x && g.y == y && g.w == w &&
             g.h == h;
    });
    if (!ok)
      ADD_FAILURE() << "the window is " << g.w << "x" << g.h << " at " << g.x << "," << g.y
                    << ", not " << w << "x" << h << " at " << x << "," << y;
    return ok;
  }

  std::string dir_, display_;
  pid_t xvfb_ = 0, zentar_ = 0;
};

// A bare X server has no window manager to act on a request for full
// screen: the window covers the display itself, the picture fills it, and
// Alt+Enter again puts the window back where it was.
TEST_F(XServer, FullScreenOnABareServerCoversTheDisplayAndComesBack) {
  StartZentar();
  const std::string id = FindWindow();
  ASSERT_FALSE(id.empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  xtest::Geometry windowed;
  ASSERT_TRUE(xtest::window_geometry(display_, id, &windowed));
  EXPECT_EQ(windowed.w, 640);
  EXPECT_EQ(windowed.h, 480);
  // The start-up screen's blue title bar: across the whole display in full
  // screen (1024 x 768 is 4:3), only across the window before.
  const long kBlue = 0x0000AA;
  ASSERT_TRUE(WaitUntil(10, [&] {
    return xtest::screen_pixel(display_, windowed.x + windowed.w - 4, windowed.y + 4) == kBlue;
  })) << "no start-up screen";
  EXPECT_NE(xtest::screen_pixel(display_, 1020, 4), kBlue);

  Xdotool("key alt+Return");
  ASSERT_TRUE(GeometryBecomes(id, 0, 0, 1024, 768));
  EXPECT_TRUE(WaitUntil(10, [&] { return xtest::screen_pixel(display_, 1020, 4) == kBlue; }));
  EXPECT_EQ(xtest::screen_pixel(display_, 4, 4), kBlue);
  EXPECT_EQ(xtest::screen_pixel(display_, 1020, 766), 0x000000);

  Xdotool("key alt+Return");
  ASSERT_TRUE(GeometryBecomes(id, windowed.x, windowed.y, windowed.w, windowed.h));
  EXPECT_TRUE(WaitUntil(10, [&] {
    return xtest::screen_pixel(display_, windowed.x + windowed.w - 4, windowed.y + 4) == kBlue;
  }));
  EXPECT_NE(xtest::screen_pixel(display_, 1020, 4), kBlue);
}

// --fullscreen from the start, on the bare server.
TEST_F(XServer, FullScreenFromTheStartOnABareServer) {
  StartZentar({"--fullscreen"});
  const std::string id = FindWindow();
  ASSERT_FALSE(id.empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  ASSERT_TRUE(GeometryBecomes(id, 0, 0, 1024, 768));
  EXPECT_TRUE(WaitUntil(10, [&] { return xtest::screen_pixel(display_, 1020, 4) == 0x0000AA; }));
}

TEST_F(XServer, StartUpKeyAndEscEndWithTheFarewell) {
  StartZentar({"--close-at-end"});
  const std::string window = Xdotool("search --sync --name \"ZENTAR-NET Application\"");
  ASSERT_FALSE(window.empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  const std::string id = window.substr(0, window.find('\n'));
  Xdotool("windowfocus --sync " + id);

  // The start-up screen, saved with PrintScreen once the program has written
  // it: the title bar in blue on top, light grey report lines below it.
  int w = 0, h = 0, n = 1;
  std::vector<uint8_t> rgb;
  for (; n < 40; ++n) {
    ASSERT_TRUE(Screenshot(n, &w, &h, &rgb)) << ReadFile(dir_ + "/err.txt");
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 400);
    int grey = 0;
    for (size_t i = 720 * 16 * 3; i + 2 < rgb.size(); i += 3)
      grey += rgb[i] == 0xAA && rgb[i + 1] == 0xAA && rgb[i + 2] == 0xAA;
    if (rgb[0] == 0x00 && rgb[1] == 0x00 && rgb[2] == 0xAA && grey > 1000) break;
  }
  ASSERT_LT(n, 40) << "no start-up screen";

  // A key: the window shows mode 13h (320 x 200) soon after.
  Xdotool("key space");
  bool graphics = false;
  for (++n; n < 80 && !graphics; ++n) {
    ASSERT_TRUE(Screenshot(n, &w, &h, &rgb)) << ReadFile(dir_ + "/err.txt");
    graphics = w == 320 && h == 200;
  }
  EXPECT_TRUE(graphics);

  // Esc ends the run: the farewell on standard output, status 0. On a slow
  // or loaded machine the intro may have reached its credits, where Esc only
  // starts the form: a second Esc then leaves from the form.
  Xdotool("key Escape");
  int status = WaitFor(zentar_, 3);
  if (status == -1) {
    Xdotool("key Escape");
    status = WaitFor(zentar_, 30);
  }
  ASSERT_NE(status, -1) << "still running";
  zentar_ = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir_ + "/err.txt");
  const std::string out = ReadFile(dir_ + "/out.txt");
  EXPECT_EQ(out.rfind("Well, what'd ya think?", 0), 0u) << out;
}

// A virtual server has no direct rendering: the window draws with SDL's
// software renderer from the start and never loads an OpenGL stack (Mesa's
// llvmpipe and LLVM, which the processor would rasterize with anyway). Its
// start-up screen shows as always.
TEST_F(XServer, WithoutDirectRenderingNoOpenGLIsLoaded) {
  StartZentar();
  const std::string id = FindWindow();
  ASSERT_FALSE(id.empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  xtest::Geometry windowed;
  ASSERT_TRUE(xtest::window_geometry(display_, id, &windowed));
  ASSERT_TRUE(WaitUntil(10, [&] {
    return xtest::screen_pixel(display_, windowed.x + windowed.w - 4, windowed.y + 4) == 0x0000AA;
  })) << "no start-up screen";
  const std::string maps = ReadFile("/proc/" + std::to_string(zentar_) + "/maps");
  ASSERT_FALSE(maps.empty());
  for (const char* library : {"libGL", "libEGL", "libLLVM", "swrast", "libgallium", "libglapi"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
}

// Saved from the window: the farewell that names the file is on standard
// output at once and stays in the window (2 s later it is still there, in
// text mode) until a key, which ends the run with status 0.
TEST_F(XServer, TheFarewellStaysAfterTheSaveUntilAKey) {
  StartZentar({"--keys", kToForm + GoldenFormKeys() + "y"});
  ASSERT_FALSE(FindWindow().empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  ASSERT_TRUE(WaitUntil(
      60,
      [&] { return ReadFile(dir_ + "/out.txt").find("saved as ZBBS.APP") != std::string::npos; }))
      << "no save: " << ReadFile(dir_ + "/err.txt");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_EQ(WaitFor(zentar_, 0), -1) << "the window ended with the run";
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(Screenshot(1, &w, &h, &rgb)) << ReadFile(dir_ + "/err.txt");
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 400);
  EXPECT_NE(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size()))
      << "the farewell's screen is blank";
  ASSERT_EQ(WaitFor(zentar_, 0), -1) << "PrintScreen ended the last screen";

  Xdotool("key space");
  const int status = WaitFor(zentar_, 10);
  ASSERT_NE(status, -1) << "a key did not end the last screen";
  zentar_ = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir_ + "/err.txt");
  EXPECT_EQ(access((dir_ + "/ZBBS.APP").c_str(), F_OK), 0);
}

// The window's own commands on the kept farewell do what they do, and the
// farewell stays: Alt+Enter goes to full screen and back, Ctrl+Shift+F5
// starts and stops a recording; only another key ends it.
TEST_F(XServer, WindowCommandsOnTheFarewellDoNotEndIt) {
  StartZentar({"--keys", kToForm + GoldenFormKeys() + "y"});
  const std::string id = FindWindow();
  ASSERT_FALSE(id.empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  xtest::Geometry windowed;
  ASSERT_TRUE(xtest::window_geometry(display_, id, &windowed));
  ASSERT_TRUE(WaitUntil(
      60,
      [&] { return ReadFile(dir_ + "/out.txt").find("saved as ZBBS.APP") != std::string::npos; }))
      << "no save: " << ReadFile(dir_ + "/err.txt");

  Xdotool("key alt+Return");
  ASSERT_TRUE(GeometryBecomes(id, 0, 0, 1024, 768));
  Xdotool("key alt+Return");
  ASSERT_TRUE(GeometryBecomes(id, windowed.x, windowed.y, windowed.w, windowed.h));
  ASSERT_EQ(WaitFor(zentar_, 0), -1) << "Alt+Enter ended the last screen";

  Xdotool("key ctrl+shift+F5");
  EXPECT_TRUE(WaitUntil(10, [&] {
    return ReadFile(dir_ + "/err.txt").find("recording the window into zentar-0001.gif") !=
           std::string::npos;
  })) << ReadFile(dir_ + "/err.txt");
  Xdotool("key ctrl+shift+F5");
  EXPECT_TRUE(WaitUntil(10, [&] {
    return ReadFile(dir_ + "/err.txt").find("saved the recording as zentar-0001.gif") !=
           std::string::npos;
  })) << ReadFile(dir_ + "/err.txt");
  ASSERT_EQ(WaitFor(zentar_, 0), -1) << "Ctrl+Shift+F5 ended the last screen";

  Xdotool("key space");
  const int status = WaitFor(zentar_, 10);
  ASSERT_NE(status, -1) << "a key did not end the last screen";
  zentar_ = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir_ + "/err.txt");
  EXPECT_EQ(access((dir_ + "/zentar-0001.gif").c_str(), F_OK), 0);
}

// The viewer has no farewell: Esc closes its window and ends the run at
// once, as in the terminal.
TEST_F(XServer, TheViewerClosesAtItsEnd) {
  StartProgram(ZENTAR_VIEW_BINARY, {});
  ASSERT_FALSE(FindWindow("ZENTAR-NET Object Viewer").empty())
      << "no window: " << ReadFile(dir_ + "/err.txt");
  // Its screen is drawn once the object's first view is (the status line).
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Xdotool("key Escape");
  const int status = WaitFor(zentar_, 10);
  ASSERT_NE(status, -1) << "the viewer's window stays after Esc";
  zentar_ = 0;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir_ + "/err.txt");
}

// Closed in the middle of a field: the run ends without saving, as it did,
// but what was typed is kept, and the line after the farewell says so.
TEST_F(XServer, ClosingTheWindowKeepsWhatWasTyped) {
  const std::string state = dir_ + "/state";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  StartZentar({"--keys", "x{wait 300} Zirconia{Down}Spring"});
  const std::string id = FindWindow();
  ASSERT_FALSE(id.empty()) << "no window: " << ReadFile(dir_ + "/err.txt");
  // The first field is kept as it is left; the rest is typed at once.
  ASSERT_TRUE(WaitUntil(30, [&] {
    return ReadFile(state + "/zentar/unfinished.APP").find("Zirconia") != std::string::npos;
  })) << "the field left was not kept";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(xtest::ask_window_to_close(display_, id));
  const int status = WaitFor(zentar_, 20);
  ASSERT_NE(status, -1) << "the window did not close";
  zentar_ = 0;
  const std::string kept = ReadFile(state + "/zentar/unfinished.APP");
  EXPECT_NE(kept.find("BBS Name ---------------: Zirconia\r\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("City, State ------------: Spring\r\n"), std::string::npos) << kept;
  EXPECT_NE(ReadFile(dir_ + "/err.txt").find("window was closed; nothing was saved"),
            std::string::npos);
  EXPECT_NE(
      ReadFile(dir_ + "/out.txt").find("what you typed is kept: zentar --resume continues it"),
      std::string::npos)
      << ReadFile(dir_ + "/out.txt");
}

}  // namespace

namespace {

TEST(NoDisplay, OneLineAndStatus2) {
  if (access("/dev/dri", F_OK) == 0) GTEST_SKIP() << "a KMS display may be reachable here";
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                              ZENTAR_BINARY + " 2>&1 </dev/null";
  int status = -1;
  const std::string out = CommandOutput(command, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2) << out;
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
