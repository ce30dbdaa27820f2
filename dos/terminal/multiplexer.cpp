// Images past a terminal multiplexer. tmux keeps its own screen of cells
// and drops sixel and kitty sequences, unless its allow-passthrough option
// lets a program wrap them for the terminal outside; that is asked of the
// tmux server itself, as a user's setting is not to be guessed. GNU screen
// passes only short strings through, too short for an image.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "dos/terminal/terminal_parts.h"

extern char** environ;

namespace dos::terminal {
namespace {

// How long tmux may take to answer, and how much of it is read: its answer
// is one line of a few settings, so a helper that floods (a broken tmux, a
// script of that name on PATH) is read no further than this.
constexpr int kTmuxAnswerMs = 1000;
constexpr size_t kLongestTmuxAnswer = 4096;

std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(separator, start);
    fields.push_back(
        line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// What to do, short enough that the line after the run is one line of 80
// columns with the program's name.
constexpr char kHowToAllow[] = "block symbols; for images: tmux set -g allow-passthrough on";

}  // namespace

void append_tmux_passthrough(const std::string& inner, std::string* out) {
  *out += "\x1bPtmux;";
  for (char c : inner) {
    if (c == '\x1b') *out += '\x1b';
    *out += c;
  }
  *out += "\x1b\\";
}

const char kTmuxQuestion[] =
    "#{allow-passthrough}|#{pane_left}|#{pane_top}|#{client_termfeatures}|#{client_termname}|"
    "#{client_termtype}";

Multiplexer parse_tmux_answer(const std::string& answer) {
  Multiplexer m;
  m.kind = Multiplexer::kTmux;
  std::string line = answer.substr(0, answer.find('\n'));
  const std::vector<std::string> f = Fields(line, '|');
  if (f.size() != 6) {
    m.why = std::string("tmux's settings could not be read; ") + kHowToAllow;
    return m;
  }
  // A flag shows as 1 or on; "all" (newer tmux) lets invisible panes through too.
  m.passthrough = f[0] == "1" || f[0] == "on" || f[0] == "all";
  m.pane_left = std::max(0, std::atoi(f[1].c_str()));
  m.pane_top = std::max(0, std::atoi(f[2].c_str()));
  for (const std::string& feature : Fields(f[3], ','))
    m.outer_sixel = m.outer_sixel || feature == "sixel";
  // The outer terminal's name, and what it answered tmux about itself
  // ("kitty(0.26.5)", "foot(1.13.1)", "WezTerm 20230408", "XTerm(379)"; an
  // xterm shows sixel only as a VT340, which it does not say).
  const std::string& name = f[4];
  const std::string& type = f[5];
  auto starts = [&](const char* prefix) { return type.rfind(prefix, 0) == 0; };
  m.outer_kitty = name.find("kitty") != std::string::npos || starts("kitty") || starts("WezTerm") ||
                  starts("ghostty");
  m.outer_sixel = m.outer_sixel || starts("foot") || starts("mlterm") || starts("WezTerm");
  if (!m.passthrough) {
    m.why = kHowToAllow;
  } else if (!m.outer_sixel && !m.outer_kitty) {
    // tmux does not tell what the terminal outside it shows.
    m.why = "block symbols; for images past tmux: --terminal-graphics sixel or kitty";
  }
  return m;
}

Multiplexer find_multiplexer(const char* tmux_env, const char* sty_env, bool answered_as_tmux,
                             std::string (*ask)()) {
  Multiplexer m;
  if (tmux_env != nullptr && *tmux_env != 0) return parse_tmux_answer(ask());
  if (answered_as_tmux) {
    m.kind = Multiplexer::kTmux;
    m.passthrough_unknown = true;
    m.why =
        "inside tmux (by its answer), which cannot be asked from here (no TMUX, as over SSH) "
        "whether it passes images: --terminal-graphics sixel (or kitty) sends them through, "
        "once tmux set -g allow-passthrough on; block symbols meanwhile";
    return m;
  }
  if (sty_env != nullptr && *sty_env != 0) {
    m.kind = Multiplexer::kScreen;
    m.why = "block symbols: GNU screen passes no sixel or kitty images";
  }
  return m;
}

bool outer_terminal_to_ask(const Multiplexer& multiplexer) {
  return multiplexer.kind == Multiplexer::kTmux &&
         (multiplexer.passthrough || multiplexer.passthrough_unknown) && !multiplexer.outer_sixel &&
         !multiplexer.outer_kitty;
}

std::string outer_terminal_questions() {
  std::string wrapped;
  append_tmux_passthrough(kStartupQuestions, &wrapped);
  return wrapped;
}

void take_outer_answers(const TerminalReplies& outer, Multiplexer* multiplexer) {
  // DA1 came back through tmux: the passthrough is on, and the terminal
  // outside said what it shows (nothing, too: then symbols are its own).
  if (!outer.attributes) return;
  multiplexer->passthrough = true;
  multiplexer->passthrough_unknown = false;
  multiplexer->outer_sixel = outer.sixel;
  multiplexer->outer_kitty = outer.kitty;
  multiplexer->why.clear();
}

Graphics graphics_for_run(Graphics asked, bool forced, const TerminalReplies& replies,
                          Multiplexer* multiplexer, std::string* why) {
  const bool symbols_asked = forced && asked == Graphics::kSymbols;
  // Images asked for past a tmux that cannot be asked: the user vouches.
  if (multiplexer->passthrough_unknown && forced && !symbols_asked) multiplexer->passthrough = true;
  if (multiplexer->kind == Multiplexer::kNone) return forced ? asked : choose_graphics(replies);
  if (!multiplexer->passthrough) {
    // Images would never reach the terminal. Past tmux, saying how to let
    // them through leads somewhere only where images were asked for, where
    // tmux knows the terminal outside shows them, or where tmux cannot be
    // asked at all; a terminal outside that tmux cannot tell is left in peace.
    const bool leads_somewhere = multiplexer->kind != Multiplexer::kTmux || forced ||
                                 graphics_past(*multiplexer) != Graphics::kSymbols ||
                                 multiplexer->passthrough_unknown;
    if (!symbols_asked && leads_somewhere) *why = multiplexer->why;
    return Graphics::kSymbols;
  }
  if (forced) return asked;
  const Graphics past = graphics_past(*multiplexer);
  // Not knowing what the outer terminal shows is said too.
  if (past == Graphics::kSymbols) *why = multiplexer->why;
  return past;
}

const char* graphics_undo(Graphics graphics, const Multiplexer& multiplexer,
                          RegisterSharing sharing) {
  // Each first ends a sequence that may have been cut off, and last gives
  // the cursor the terminal's own shape back: kitty's images deleted, data
  // and all; the sixel colour registers' default number, and each image's
  // own registers again where the run shared them; the same past tmux.
  static const char kSymbols[] = "\x1b\\\x1b[0 q";
  static const char kKitty[] = "\x1b\\\x1b_Ga=d,d=A\x1b\\\x1b[0 q";
  static const char kSixel[] = "\x1b\\\x1b[?1;2S\x1b[0 q";
  static const char kSixelShared[] = "\x1b\\\x1b[?1;2S\x1b[?1070h\x1b[0 q";
  static const char kTmuxKitty[] = "\x1b\\\x1bPtmux;\x1b\x1b_Ga=d,d=A\x1b\x1b\\\x1b\\\x1b[0 q";
  static const char kTmuxSixel[] = "\x1b\\\x1bPtmux;\x1b\x1b[?1;2S\x1b\\\x1b[0 q";
  const bool tmux = multiplexer.kind == Multiplexer::kTmux;
  switch (graphics) {
    case Graphics::kKitty: return tmux ? kTmuxKitty : kKitty;
    case Graphics::kSixel:
      if (tmux) return kTmuxSixel;
      return sharing == RegisterSharing::kMadeShared ? kSixelShared : kSixel;
    case Graphics::kSymbols: break;
  }
  return kSymbols;
}

Graphics graphics_past(const Multiplexer& multiplexer) {
  if (multiplexer.outer_kitty) return Graphics::kKitty;
  if (multiplexer.outer_sixel) return Graphics::kSixel;
  return Graphics::kSymbols;
}

std::string ask_tmux() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // This pane's own settings (a pane option may differ from the global one).
  const char* pane = std::getenv("TMUX_PANE");
  std::vector<std::string> args = {"tmux", "display-message", "-p"};
  if (pane != nullptr && *pane != 0) args.insert(args.end(), {"-t", pane});
  args.push_back(kTmuxQuestion);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string answer;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTmuxAnswerMs);
  while (spawned == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    struct pollfd in {
      fds[0], POLLIN, 0
    };
    if (left <= 0 || ::poll(&in, 1, static_cast<int>(left)) <= 0) break;
    char buffer[512];
    const size_t want = std::min(sizeof buffer, kLongestTmuxAnswer - answer.size());
    const ssize_t n = ::read(fds[0], buffer, want);
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
    // The first line is the answer; what follows it is not waited for.
    if (answer.size() >= kLongestTmuxAnswer || answer.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  if (spawned == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return answer;
}

}  // namespace dos::terminal
