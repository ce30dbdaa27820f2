// Key to present: the program in its window on a virtual X server (Xvfb),
// typed at through XTest in the form's first field, alternately a letter and
// Backspace, each after the screen has been still for a while. A sample is
// the time from the key's press being sent to the return of the first
// present after it. The floor is the same press reaching a bare X client.
//
//   zentar_latency_bench [KEYS]   (default 200)
//
// Prints min, median, 95th percentile and max against the goal (median at
// most 5 ms, never more than one 70 Hz refresh, 14.3 ms). Timings are
// reported, never asserted: the exit status says only whether it ran.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dos/exit.h"
#include "dos/host/run.h"
#include "dos/sdl/window_parts.h"
#include "dos/vga.h"
#include "zentar/zentar.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kTitle = "ZENTAR-NET Application";

pid_t g_xvfb = 0;
int g_keys = 200;
std::vector<double> g_samples, g_floor;
std::mutex g_mutex;
std::condition_variable g_presented;
std::atomic<bool> g_armed{false};
Clock::time_point g_sent;
bool g_answered = false;
std::thread g_typist;
// What the window presented last: its video mode and when (for the typist
// to know where the program is).
std::atomic<int> g_shown_mode{-1};
std::atomic<int64_t> g_last_present_us{0};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void StopXvfb() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
  }
}

// Starts Xvfb on a free display; its name, or "" when it cannot start.
std::string StartXvfb() {
  if (access(kXvfb, X_OK) != 0) return "";
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {kXvfb,         "-displayfd", "3",   "-screen", "0",
                        "1024x768x24", "-nolisten",  "tcp", nullptr};
  const int spawned =
      posix_spawn(&g_xvfb, kXvfb, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char number[16] = {};
  ssize_t n = 0, got;
  while (spawned == 0 && n < 15 && (got = read(fds[0], number + n, 15 - n)) > 0) {
    n += got;
    if (std::memchr(number, '\n', n) != nullptr) break;
  }
  close(fds[0]);
  if (spawned != 0 || n <= 0) return "";
  return ":" + std::to_string(std::atoi(number));
}

void Press(Display* d, KeySym key, bool down) {
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, key), down ? True : False, CurrentTime);
  XFlush(d);
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// The floor: a press through XTest reaching a bare, focused X window.
void MeasureFloor(Display* d, int samples) {
  const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
  XSelectInput(d, w, KeyPressMask | StructureNotifyMask);
  XMapWindow(d, w);
  XEvent e;
  do XNextEvent(d, &e);
  while (e.type != MapNotify);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  for (int i = 0; i < samples; ++i) {
    const Clock::time_point sent = Clock::now();
    Press(d, XK_a, true);
    do XNextEvent(d, &e);
    while (e.type != KeyPress);
    g_floor.push_back(Ms(Clock::now() - sent));
    Press(d, XK_a, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XDestroyWindow(d, w);
  XSync(d, False);
}

::Window FindNamed(Display* d, ::Window under) {
  ::Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name != nullptr) {
      if (std::strcmp(name, kTitle) == 0) found = children[i];
      XFree(name);
    }
    if (found == 0) found = FindNamed(d, children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// Waits until done() or seconds have passed.
bool WaitFor(double seconds, const std::function<bool()>& done) {
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

[[noreturn]] void GiveUp(const char* why) {
  std::fprintf(stderr, "latency: %s\n", why);
  // Not waited for: the program's own connection would see the server go
  // and end the process before this line's status is the one it ends with.
  if (g_xvfb > 0) kill(g_xvfb, SIGTERM);
  std::_Exit(1);
}

// Windows come and go while the tree is walked.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Types at the program from its own connection.
void Typist(std::string display) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return;
  // The window is looked for anew until it is mapped: the renderer may
  // re-create the first window it was given, which then never shows.
  ::Window window = 0;
  const bool viewable = WaitFor(30, [&] {
    window = FindNamed(d, DefaultRootWindow(d));
    XWindowAttributes a;
    return window != 0 && XGetWindowAttributes(d, window, &a) && a.map_state == IsViewable;
  });
  if (!viewable) GiveUp(window == 0 ? "no window" : "the window is not shown");
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
  // Past the start-up screen (the graphics come up) and into the form (the
  // presents stop while it waits for a key).
  if (!WaitFor(20, [] { return g_shown_mode == dos::kModeText; })) GiveUp("no start-up screen");
  Press(d, XK_space, true);
  Press(d, XK_space, false);
  if (!WaitFor(20, [] { return g_shown_mode == dos::kModeGraphics; })) GiveUp("no graphics");
  Press(d, XK_space, true);
  Press(d, XK_space, false);
  const bool form = WaitFor(30, [] { return NowUs() - g_last_present_us > 500000; });
  if (!form) GiveUp("the form does not come");
  for (int i = 0; i < g_keys; ++i) {
    const KeySym key = i % 2 == 0 ? XK_a : XK_BackSpace;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_answered = false;
      g_sent = Clock::now();
      g_armed = true;
    }
    Press(d, key, true);
    {
      std::unique_lock<std::mutex> lock(g_mutex);
      if (!g_presented.wait_for(lock, std::chrono::seconds(2), [] { return g_answered; })) {
        g_armed = false;
        std::fprintf(stderr, "latency: no present after key %d\n", i);
      }
    }
    Press(d, key, false);
    // Still for longer than a refresh, irregularly.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + (i * 7) % 29));
  }
  Press(d, XK_Escape, true);
  Press(d, XK_Escape, false);
  XCloseDisplay(d);
}

void OnPresent() {
  g_shown_mode = dos::video_mode();
  g_last_present_us = NowUs();
  if (!g_armed.exchange(false)) return;
  const Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_samples.push_back(Ms(now - g_sent));
  g_answered = true;
  g_presented.notify_one();
}

[[noreturn]] void OnExit(int status) {
  if (g_typist.joinable()) g_typist.join();
  StopXvfb();
  if (g_samples.empty()) {
    std::fprintf(stderr, "latency: no samples (the program ended with %d)\n", status);
    std::_Exit(1);
  }
  const double median = Percentile(g_samples, 0.5), max = Percentile(g_samples, 1);
  const double floor = Percentile(g_floor, 0.5);
  std::printf(
      "key to present, %zu keys in the form's field (Xvfb, no refresh rate known: no vsync)\n",
      g_samples.size());
  std::printf("  min %.2f ms, median %.2f ms, 95%% %.2f ms, max %.2f ms\n",
              Percentile(g_samples, 0), median, Percentile(g_samples, 0.95), max);
  std::printf("  goal: median <= 5 ms and max <= 14.3 ms: %s\n",
              median <= 5 && max <= 14.3 ? "met" : "MISSED");
  std::printf("  floor (the press reaching a bare X client): median %.3f ms; median / floor %.1f\n",
              floor, median / floor);
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_keys = std::max(1, std::atoi(argv[1]));
  const std::string display = StartXvfb();
  if (display.empty()) {
    std::printf("latency: Xvfb is not available; nothing measured\n");
    return 0;
  }
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) {
    StopXvfb();
    std::printf("latency: cannot open %s\n", display.c_str());
    return 1;
  }
  MeasureFloor(d, 50);
  XCloseDisplay(d);
  XSetErrorHandler(IgnoreXError);

  dos::set_window_present_hook(OnPresent);
  dos::set_exit_hook(OnExit);
  g_typist = std::thread(Typist, display);
  // Nothing here may hang a test run.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(100));
    GiveUp("still running after 100 s");
  }).detach();
  const char* args[] = {"zentar", "--data-dir", ZENTAR_DATA_DIR, "--close-at-end", nullptr};
  const int status = dos::run(4, const_cast<char**>(args), &ZentarMain);
  OnExit(status);
}
