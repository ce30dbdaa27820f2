// How quick and how quiet the real-time front ends are: the program run in a
// pseudo-terminal (--terminal, each kind of graphics) and in the window (on
// the X server of DISPLAY, e.g. under xvfb-run), measured from outside
// through /proc as a user's machine sees it:
//   - the start-up report's first appearance, against /bin/echo writing the
//     same words to the same kind of pseudo-terminal, the two in turn;
//   - wake-ups a second (context switches of all the process's threads) and
//     the processor's time at each still screen: the start-up report, the
//     form, the kept farewell (the window's; the terminal's run ends there);
//   - in the terminal, a key typed at the form to the first byte written
//     back (median and worst of a series, each typed after a still screen).
// With --before BINARY the same is measured for another build in the same
// run, so that the two can be compared as ratios.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kColumns = 120, kRows = 40, kCellW = 10, kCellH = 20;
constexpr char kReportEnd[] = "Hit any key...";
// The answer of an xterm as a VT340 to the device attributes (sixel: 4).
constexpr char kDeviceAttributes[] = "\x1b[?63;1;2;4;6;9;15;22c";
constexpr int kSampleMs = 3000;  // each still screen is watched this long
constexpr int kKeys = 15;        // keys typed at the form, each way
// How late the terminal answers the start-up questions (--answer-ms): 0 at
// once, as a terminal on this machine; over SSH, a round trip.
int g_answer_ms = 0;

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- What /proc tells of a process -----------------------------------------

// Context switches of every thread: each is the process being woken (or
// preempted) once.
long ContextSwitches(pid_t pid) {
  long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return -1;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(tasks + "/" + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::atol(line.c_str() + line.find(':') + 1);
    }
  }
  closedir(dir);
  return total;
}

// The processor's time of the process (all threads), in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Fields from the third: state is the third, utime the 14th, stime the 15th.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Stillness {
  double wakeups_per_second = -1, cpu_percent = -1;
};

// Watches the process for ms while something else (read) keeps its output
// flowing.
template <typename Read>
Stillness Watch(pid_t pid, int ms, Read read) {
  const long switches = ContextSwitches(pid);
  const double cpu = CpuSeconds(pid);
  const auto start = Clock::now();
  while (MsSince(start) < ms) read(20);
  const double seconds = MsSince(start) / 1000;
  Stillness s;
  s.wakeups_per_second = static_cast<double>(ContextSwitches(pid) - switches) / seconds;
  s.cpu_percent = 100 * (CpuSeconds(pid) - cpu) / seconds;
  return s;
}

// ---- A program in a pseudo-terminal -----------------------------------------

// A program in a pseudo-terminal (the tests' own,
// tests/support/pseudo_terminal.h) of kColumns x kRows cells of kCellW x
// kCellH pixels: an xterm in 24-bit colour outside any multiplexer and any
// X server, answering the device attributes as a VT340 does.
class PtyRun : public PseudoTerminal {
 public:
  explicit PtyRun(const std::vector<std::string>& argv) : PtyRun(argv, Clock::now()) {}

  Clock::time_point started() const { return started_; }
  // Writes the key and reads until its first byte back: the milliseconds
  // between, or -1 when none came within a second.
  double KeyToBytes(const std::string& key) {
    const size_t before = output().size();
    const auto typed = Clock::now();
    Type(key);
    if (!ReadUntil([&] { return output().size() > before; }, 1)) return -1;
    return std::chrono::duration<double, std::milli>(arrival(before) - typed).count();
  }

 private:
  PtyRun(const std::vector<std::string>& argv, Clock::time_point started)
      : PseudoTerminal(Start(argv)), started_(started) {}
  static TerminalStart Start(const std::vector<std::string>& argv) {
    TerminalStart start;
    start.argv = argv;
    start.columns = kColumns;
    start.rows = kRows;
    start.cell_width = kCellW;
    start.cell_height = kCellH;
    start.environment = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    start.unset = {"DISPLAY", "TMUX", "STY"};
    start.question = "\x1b[c";
    start.answer = kDeviceAttributes;
    start.answer_after_ms = g_answer_ms;
    return start;
  }
  Clock::time_point started_;
};

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds from the start of a program to the report's last words on
// the terminal, or -1 when they did not come.
double ReportMs(const std::vector<std::string>& argv) {
  PtyRun run(argv);
  return run.WaitForOutput(kReportEnd, 10) ? MsSince(run.started()) : -1;
}

// The start-up report against /bin/echo writing the same words, the two
// started in turn so that a drift of the machine's speed falls on both:
// the medians of each and of the ratios pair by pair.
struct ReportFigure {
  double ms = -1, echo_ms = -1, ratio = -1;
};
constexpr int kReportPairs = 101;

ReportFigure MeasureReport(const std::vector<std::string>& argv) {
  std::vector<double> runs, echoes, ratios;
  for (int i = 0; i < kReportPairs; ++i) {
    const double echo = ReportMs({"/bin/echo", kReportEnd});
    const double ms = ReportMs(argv);
    if (echo <= 0 || ms <= 0) continue;
    echoes.push_back(echo);
    runs.push_back(ms);
    ratios.push_back(ms / echo);
  }
  return {Median(runs), Median(echoes), Median(ratios)};
}

void PrintReport(const ReportFigure& r) {
  std::printf("    start-up report        %8.2f ms (/bin/echo %.2f ms: %.1f x, pair by pair)\n",
              r.ms, r.echo_ms, r.ratio);
}

struct TerminalFigures {
  ReportFigure report;
  Stillness at_report, at_form;
  double key_median_ms = -1, key_worst_ms = -1;
};

std::vector<std::string> TerminalArgv(const std::string& binary, const std::string& data_dir,
                                      const std::string& graphics) {
  return {binary, "--terminal", "--terminal-graphics", graphics, "--data-dir", data_dir};
}

TerminalFigures MeasureTerminal(const std::string& binary, const std::string& data_dir,
                                const std::string& graphics) {
  TerminalFigures f;
  const std::vector<std::string> argv = TerminalArgv(binary, data_dir, graphics);
  f.report = MeasureReport(argv);
  PtyRun run(argv);
  auto read = [&run](int ms) { run.ReadFor(ms / 1000.0); };
  if (!run.WaitForOutput(kReportEnd, 10)) return f;
  run.ReadUntilStill(0.5, 5);
  f.at_report = Watch(run.pid(), kSampleMs, read);
  run.Type("x");
  run.ReadUntilStill(1.5, 60);  // the intro, to its still credits
  run.Type(" ");
  run.ReadUntilStill(1, 10);
  f.at_form = Watch(run.pid(), kSampleMs, read);
  std::vector<double> keys;
  for (int i = 0; i < kKeys; ++i) {
    for (const char* key : {"a", "\x7f"}) {
      const double ms = run.KeyToBytes(key);
      if (ms >= 0) keys.push_back(ms);
      run.ReadUntilStill(0.3, 5);
    }
  }
  if (!keys.empty()) {
    f.key_median_ms = Median(keys);
    f.key_worst_ms = *std::max_element(keys.begin(), keys.end());
  }
  return f;
}

// ---- The window ---------------------------------------------------------------

struct WindowFigures {
  Stillness at_report, at_form, at_farewell;
};

// The window typed at by its key script on a schedule: x at 3 s (the
// intro), a space at 15 s (the form), Esc at 19 s (the kept farewell).
WindowFigures MeasureWindow(const std::string& binary, const std::string& data_dir) {
  WindowFigures f;
  if (std::getenv("DISPLAY") == nullptr) return f;
  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(binary.c_str(), binary.c_str(), "--data-dir", data_dir.c_str(), "--keys",
          "{wait 3000}x{wait 12000} {wait 4000}{Esc}", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto sleep = [](int ms) { SleepMs(ms); };
  auto at = [&](double ms) {
    while (MsSince(started) < ms) SleepMs(10);
  };
  at(800);
  f.at_report = Watch(pid, 2000, sleep);
  at(16500);
  f.at_form = Watch(pid, 2000, sleep);
  at(20500);
  f.at_farewell = Watch(pid, 2000, sleep);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return f;
}

void PrintStill(const char* what, const Stillness& s) {
  std::printf("    %-22s %8.1f wake-ups/s %7.2f %% of a core\n", what, s.wakeups_per_second,
              s.cpu_percent);
}

void Measure(const char* name, const std::string& binary, const std::string& data_dir,
             const std::vector<std::string>& modes, bool report_only) {
  std::printf("%s: %s\n", name, binary.c_str());
  for (const std::string& mode : modes) {
    if (report_only) {
      std::printf("  terminal, %s\n", mode.c_str());
      PrintReport(MeasureReport(TerminalArgv(binary, data_dir, mode)));
      continue;
    }
    const TerminalFigures t = MeasureTerminal(binary, data_dir, mode);
    std::printf("  terminal, %s\n", mode.c_str());
    PrintReport(t.report);
    PrintStill("at the start-up report", t.at_report);
    PrintStill("at the form", t.at_form);
    std::printf("    key to bytes at form   %8.2f ms median, %.2f ms worst\n", t.key_median_ms,
                t.key_worst_ms);
  }
  if (report_only) return;
  const WindowFigures w = MeasureWindow(binary, data_dir);
  std::printf("  window\n");
  PrintStill("at the start-up report", w.at_report);
  PrintStill("at the form", w.at_form);
  PrintStill("at the kept farewell", w.at_farewell);
}

}  // namespace

// zentar_real_time_figures [--before BINARY] [--report-only] [--answer-ms MS]
// [MODE...]: MODE symbols, sixel, kitty (all three when none is named);
// --report-only measures the start-up report alone (a few seconds a build);
// --answer-ms has the terminal answer the start-up questions that late.
int main(int argc, char** argv) {
  std::string before;
  bool report_only = false;
  std::vector<std::string> modes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) {
      before = argv[++i];
    } else if (std::strcmp(argv[i], "--report-only") == 0) {
      report_only = true;
    } else if (std::strcmp(argv[i], "--answer-ms") == 0 && i + 1 < argc) {
      g_answer_ms = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "symbols") == 0 || std::strcmp(argv[i], "sixel") == 0 ||
               std::strcmp(argv[i], "kitty") == 0) {
      modes.push_back(argv[i]);
    } else {
      std::fprintf(stderr,
                   "usage: %s [--before OTHER-ZENTAR] [--report-only] [--answer-ms MS] "
                   "[symbols|sixel|kitty]...\n",
                   argv[0]);
      return 2;
    }
  }
  if (modes.empty()) modes = {"symbols", "sixel", "kitty"};
  if (g_answer_ms > 0) std::printf("the terminal answers %d ms late\n", g_answer_ms);
  if (!before.empty()) Measure("before", before, ZENTAR_DATA_DIR, modes, report_only);
  Measure("this build", ZENTAR_BINARY, ZENTAR_DATA_DIR, modes, report_only);
  return 0;
}
