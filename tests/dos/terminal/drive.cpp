// Running the program in a terminal for the tests.
#include "tests/dos/terminal/drive.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// Runs the program under test in one of two terminals and lets a test poll for what it shows.
// PtyRun turns its arguments into a TerminalStart and leaves the rest to PseudoTerminal. TmuxRun
// does its work through Tmux(), which runs a separate tmux client for each command; those clients
// reach the same server through socket_. The constructor has to create the session "z" before
// typing, capturing or resizing can work, so a test checks ok() first, and the destructor ends the
// server.
extern char** environ;

namespace fs = std::filesystem;

fs::path TerminalScratch(const std::string& name) {
  return FreshFolder(fs::path(ZENTAR_BUILD_DIR) / "test-scratch" / "terminal" / name);
}

bool WaitFor(double seconds, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A last look, so that a condition that came true during the final sleep still counts; with
  // seconds at 0 it is the one look made.
  return done();
}

bool HasBlockSymbols(const std::string& text) {
  // Written as i + 2 < size() because size() - 2 would wrap round for a text shorter than two
  // bytes. The third byte is compared unsigned, since a signed char is never >= 0x80. Example: E2
  // 96 88 is U+2588, a full block.
  for (size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '\xe2' && text[i + 1] == '\x96' &&
        static_cast<unsigned char>(text[i + 2]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 2]) <= 0x9F)
      return true;
  return false;
}

bool IntroUnderWay(const fs::path& dir) {
  const std::string trace = ReadFile(dir / "trace.txt");
  const size_t first = trace.find(" show ");
  return first != std::string::npos && trace.find(" show ", first + 1) != std::string::npos;
}

// ---- A pseudo-terminal ----------------------------------------------------

namespace {

TerminalStart ZentarStart(const std::vector<std::string>& args, const fs::path& dir, int columns,
                          int rows, const PtyStart& how) {
  TerminalStart start;
  start.argv = {ZENTAR_BINARY, "--data-dir", ZENTAR_DATA_DIR};
  start.argv.insert(start.argv.end(), args.begin(), args.end());
  // A script replaces the whole command line, args included; it finds the program through the two
  // variables set below.
  if (!how.shell_script.empty()) start.argv = {"/bin/bash", "-c", how.shell_script};
  start.dir = dir;
  start.columns = columns;
  start.rows = rows;
  start.environment.push_back({"ZENTAR_BINARY", ZENTAR_BINARY});
  start.environment.push_back({"ZENTAR_DATA_DIR", ZENTAR_DATA_DIR});
  start.dead_stderr = how.dead_stderr;
  start.bytes_per_second = how.bytes_per_second;
  return start;
}

}  // namespace

PtyRun::PtyRun(const std::vector<std::string>& args, const fs::path& dir, int columns, int rows,
               const PtyStart& how)
    : PseudoTerminal(ZentarStart(args, dir, columns, rows, how)) {}

// ---- tmux -----------------------------------------------------------------

namespace {

// Makes one shell word of any text: inside single quotes only the quote itself is special, so each
// one closes the word, adds an escaped quote and opens it again. Example: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

}  // namespace

TmuxRun::TmuxRun(const std::vector<std::string>& args, const fs::path& dir, int columns, int rows,
                 const std::string& config) {
  // Without tmux, ok_ stays false and socket_ empty, so the destructor has no server to end.
  if (access("/usr/bin/tmux", X_OK) != 0) return;
  socket_ = (dir / "tmux.socket").string();
  // An empty file as configuration keeps the user's own tmux settings out of the run.
  std::string config_file = "/dev/null";
  if (!config.empty()) {
    config_file = (dir / "tmux.conf").string();
    std::ofstream(config_file) << config;
  }
  std::string command = "cd " + Quote(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                        Quote(ZENTAR_BINARY) + " --data-dir " + Quote(ZENTAR_DATA_DIR);
  for (const std::string& a : args) command += " " + Quote(a);
  // The semicolons, unlike &&, print the status after a failure too. The sleep keeps the pane
  // alive, as the session would otherwise close before its last screen could be captured.
  command += "; echo STATUS=$?; sleep 600";
  // Tmux() recognises new-session by its place at index 2, so the -f pair must stay in front of
  // it.
  Tmux({"-f", config_file, "new-session", "-d", "-s", "z", "-x", std::to_string(columns), "-y",
        std::to_string(rows), command});
  // The pane keeps the size asked for, whatever clients come.
  Tmux({"set-option", "-g", "window-size", "manual"});
  // Tmux() gives back no exit status, so success is read from the listing; a failed start yields
  // an empty string and leaves ok_ false.
  ok_ = Tmux({"list-sessions"}).find("z:") != std::string::npos;
}

TmuxRun::~TmuxRun() {
  // The server is a process apart from the clients and would outlive the test, with the pane's
  // sleep still running.
  if (!socket_.empty()) Tmux({"kill-server"});
}

std::string TmuxRun::Tmux(const std::vector<std::string>& args) {
  int fds[2];
  // Close-on-exec keeps both original ends out of the client; it gets the writing end only as its
  // standard output.
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server that new-session starts must not hold the pipe open.
  if (args.size() > 2 && args[2] == "new-session")
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> all = {"/usr/bin/tmux", "-S", socket_};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into the strings of the vector, which must not change or grow before the
  // spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The session's shell gets a terminal that tmux knows well.
  std::vector<std::string> env_text;
  // The prefix TMUX also covers names such as TMUX_PANE, so a test started inside tmux does not
  // pass on that outer session.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "TMUX", 4) != 0 && std::strncmp(*e, "TERM=", 5) != 0)
      env_text.push_back(*e);
  env_text.push_back("TERM=xterm-256color");
  std::vector<char*> envp;
  // Taken in a second loop, once env_text is complete: growing the vector may move its strings and
  // leave earlier pointers dangling.
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the writing end must go before the read loop, or read() would never report the
  // end. After a failed spawn the loop then ends at once and the result is empty.
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  // Reaped after the reading, not before: a client with more output than the pipe holds would
  // block while we waited for its exit. pid is set only when the spawn succeeded.
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return out;
}

std::string TmuxRun::Capture(bool with_colours) {
  if (with_colours) return Tmux({"capture-pane", "-p", "-e", "-t", "z"});
  return Tmux({"capture-pane", "-p", "-t", "z"});
}

// Looks at the visible pane alone, so text that has scrolled off, or that wraps over two lines, is
// not found.
bool TmuxRun::WaitForText(const std::string& piece, double seconds) {
  return WaitFor(seconds, [&] { return Capture().find(piece) != std::string::npos; });
}

// With -l tmux takes the text as characters: "Enter" is typed as five letters, not pressed as a
// key.
void TmuxRun::SendText(const std::string& text) { Tmux({"send-keys", "-t", "z", "-l", text}); }

void TmuxRun::SendKey(const std::string& name) { Tmux({"send-keys", "-t", "z", name}); }

// Gathers characters into runs, so that a run costs one tmux call, and sends the run before a key
// to keep the order. Example: "a{{b{Enter}c" sends the text "a{b", the key Enter, then the text
// "c". A single brace that starts neither form is typed as it stands.
void TmuxRun::SendScript(const std::string& script) {
  std::string text;
  auto flush = [&] {
    if (!text.empty()) SendText(text);
    text.clear();
  };
  for (size_t i = 0; i < script.size();) {
    if (script.compare(i, 2, "{{") == 0) {
      text += '{';
      i += 2;
    } else if (script.compare(i, 7, "{Enter}") == 0) {
      flush();
      SendKey("Enter");
      i += 7;
    } else {
      text += script[i++];
    }
  }
  flush();
}

void TmuxRun::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "z", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}
