// The window's first frame against a bare SDL2 window's, each in a process
// of its own on the X server of DISPLAY (a virtual one without a graphics
// driver: run it under xvfb-run). A sample is the time from the process's
// main to the return of its first present: the program's start-up report in
// its window, or a window that SDL opens and fills through its surface
// (the floor). The two run in turn, so a drifting machine shifts both.
//
//   xvfb-run -a build/bench/latency/zentar_first_frame_bench [RUNS]   (default 20)
//
// Prints the medians, the processor time of each process, the median of the
// pairs' ratios and the shared objects each had loaded at its first frame.
// Timings are reported, never asserted.
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dos/host/run.h"
#include "dos/sdl/window_parts.h"
#include "zentar/zentar.h"

namespace {

const auto g_start = std::chrono::steady_clock::now();

// The shared objects mapped into this process.
int SharedObjects() {
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> names;
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      names.push_back(line.substr(slash));
  }
  std::sort(names.begin(), names.end());
  return static_cast<int>(std::unique(names.begin(), names.end()) - names.begin());
}

[[noreturn]] void Shown() {
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
  std::printf("%.3f %d\n", ms, SharedObjects());
  std::fflush(stdout);
  std::_Exit(0);
}

int BareWindow() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                                        480, SDL_WINDOW_RESIZABLE);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_UpdateWindowSurface(window);
  Shown();
}

int ProgramWindow() {
  dos::set_window_present_hook(Shown);
  const char* args[] = {"zentar", "--window", "--data-dir", ZENTAR_DATA_DIR, nullptr};
  return dos::run(4, const_cast<char**>(args), &ZentarMain);
}

struct Sample {
  double ms = 0, cpu_ms = 0;
  int objects = 0;
  bool ok = false;
};

// Runs this program with one argument; what it printed, and its CPU time.
Sample Run(const char* self, const char* mode) {
  Sample s;
  int fds[2];
  if (pipe(fds) != 0) return s;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execl(self, self, mode, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(fds[1]);
  char text[64] = {};
  ssize_t n = 0, got;
  while (n < 63 && (got = read(fds[0], text + n, 63 - n)) > 0) n += got;
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return s;
  s.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  s.ok = std::sscanf(text, "%lf %d", &s.ms, &s.objects) == 2;
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return BareWindow();
  if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return ProgramWindow();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  if (std::getenv("DISPLAY") == nullptr) {
    std::printf("first frame: no DISPLAY (run under xvfb-run -a); nothing measured\n");
    return 0;
  }
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("WAYLAND_DISPLAY");
  std::vector<double> bare, window, bare_cpu, window_cpu, ratios;
  int bare_objects = 0, window_objects = 0;
  Run(argv[0], "--bare"), Run(argv[0], "--window");  // warm the file cache
  for (int i = 0; i < runs; ++i) {
    const Sample b = Run(argv[0], "--bare"), w = Run(argv[0], "--window");
    if (!b.ok || !w.ok) {
      std::printf("first frame: a run showed nothing\n");
      return 1;
    }
    bare.push_back(b.ms), window.push_back(w.ms);
    bare_cpu.push_back(b.cpu_ms), window_cpu.push_back(w.cpu_ms);
    ratios.push_back(w.ms / b.ms);
    bare_objects = b.objects, window_objects = w.objects;
  }
  std::printf(
      "first frame, %d runs each (medians): window %.1f ms (%.1f ms CPU, %d shared objects),"
      " bare SDL2 window %.1f ms (%.1f ms CPU, %d shared objects); window / bare %.2f\n",
      runs, Median(window), Median(window_cpu), window_objects, Median(bare), Median(bare_cpu),
      bare_objects, Median(ratios));
  return 0;
}
