// Running the program in a terminal for the tests.
#include "tests/dos/terminal/drive.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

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
  return done();
}

std::vector<std::string> ScriptKeys(const std::string& script) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < script.size();) {
    if (script.compare(i, 2, "{{") == 0)
      keys.push_back("{"), i += 2;
    else if (script.compare(i, 7, "{Enter}") == 0)
      keys.push_back("\r"), i += 7;
    else if (script[i] == '\n' || script[i] == '\r')
      ++i;
    else
      keys.push_back(std::string(1, script[i++]));
  }
  return keys;
}

std::string TerminalBytes(const std::string& script) {
  std::string bytes;
  for (const std::string& key : ScriptKeys(script)) bytes += key;
  return bytes;
}

bool IntroUnderWay(const fs::path& dir) {
  const std::string trace = ReadFile(dir / "trace.txt");
  const size_t first = trace.find(" show ");
  return first != std::string::npos && trace.find(" show ", first + 1) != std::string::npos;
}

// ---- A pseudo-terminal ----------------------------------------------------

PtyRun::PtyRun(const std::vector<std::string>& args, const fs::path& dir, int columns, int rows,
               const PtyStart& how) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  std::vector<std::string> argv_text = {ZENTAR_BINARY, "--data-dir", ZENTAR_DATA_DIR};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  if (!how.shell_script.empty()) argv_text = {"/bin/bash", "-c", how.shell_script};
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
  tcgetattr(slave, &before_);
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    if (login_tty(slave) != 0) _exit(126);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("ZENTAR_BINARY", ZENTAR_BINARY, 1);
    setenv("ZENTAR_DATA_DIR", ZENTAR_DATA_DIR, 1);
    int dead[2];
    if (how.dead_stderr && pipe(dead) == 0) {
      dup2(dead[1], STDERR_FILENO);
      close(dead[0]);
      close(dead[1]);
    }
    unsetenv("COLORTERM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  if (master_ >= 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyRun::~PtyRun() {
  if (pid_ > 0 && Wait(0) == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

const std::string& PtyRun::output() {
  char buffer[65536];
  while (master_ >= 0) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
  }
  return output_;
}

bool PtyRun::WaitForOutput(const std::string& piece, double seconds) {
  return WaitFor(seconds, [&] { return output().find(piece) != std::string::npos; });
}

void PtyRun::Type(const std::string& bytes) {
  // The terminal takes a little at a time when the program is busy.
  size_t done = 0;
  WaitFor(60, [&] {
    output();
    if (master_ < 0) return true;
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    return done == bytes.size();
  });
}

void PtyRun::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

void PtyRun::HangUp() {
  output();
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int PtyRun::Wait(double seconds) {
  if (status_ != -1) return status_;
  WaitFor(seconds, [&] {
    output();  // keep the terminal drained, or the program blocks writing
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_ != -1;
  });
  output();
  return status_;
}

struct termios PtyRun::Settings() const {
  struct termios t {};
  if (master_ >= 0) tcgetattr(master_, &t);
  return t;
}

// ---- tmux -----------------------------------------------------------------

namespace {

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
  if (access("/usr/bin/tmux", X_OK) != 0) return;
  socket_ = (dir / "tmux.socket").string();
  std::string config_file = "/dev/null";
  if (!config.empty()) {
    config_file = (dir / "tmux.conf").string();
    std::ofstream(config_file) << config;
  }
  std::string command = "cd " + Quote(dir.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                        Quote(ZENTAR_BINARY) + " --data-dir " + Quote(ZENTAR_DATA_DIR);
  for (const std::string& a : args) command += " " + Quote(a);
  command += "; echo STATUS=$?; sleep 600";
  Tmux({"-f", config_file, "new-session", "-d", "-s", "z", "-x", std::to_string(columns), "-y",
        std::to_string(rows), command});
  // The pane keeps the size asked for, whatever clients come.
  Tmux({"set-option", "-g", "window-size", "manual"});
  ok_ = Tmux({"list-sessions"}).find("z:") != std::string::npos;
}

TmuxRun::~TmuxRun() {
  if (!socket_.empty()) Tmux({"kill-server"});
}

std::string TmuxRun::Tmux(const std::vector<std::string>& args) {
  int fds[2];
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
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The session's shell gets a terminal that tmux knows well.
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "TMUX", 4) != 0 && std::strncmp(*e, "TERM=", 5) != 0)
      env_text.push_back(*e);
  env_text.push_back("TERM=xterm-256color");
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned == 0) waitpid(pid, nullptr, 0);
  return out;
}

std::string TmuxRun::Capture(bool with_colours) {
  if (with_colours) return Tmux({"capture-pane", "-p", "-e", "-t", "z"});
  return Tmux({"capture-pane", "-p", "-t", "z"});
}

bool TmuxRun::WaitForText(const std::string& piece, double seconds) {
  return WaitFor(seconds, [&] { return Capture().find(piece) != std::string::npos; });
}

void TmuxRun::SendText(const std::string& text) { Tmux({"send-keys", "-t", "z", "-l", text}); }

void TmuxRun::SendKey(const std::string& name) { Tmux({"send-keys", "-t", "z", name}); }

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
