// Runs the real program in a terminal for the tests: in a pseudo-terminal of
// the test's own (tests/support/pseudo_terminal.h), or in a detached tmux
// session.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/pseudo_terminal.h"

// A fresh scratch folder for the named case in the build folder.
std::filesystem::path TerminalScratch(const std::string& name);
// Waits up to seconds for done() to hold, looking every 20 ms.
bool WaitFor(double seconds, const std::function<bool()>& done);
// Whether the text shows block elements (U+2580..U+259F), as chafa draws.
bool HasBlockSymbols(const std::string& text);
// Whether the run's trace (DIR/trace.txt) shows the intro under way: a second
// frame. The first is the graphics screen's set-up, after which the program
// drops the keys typed ahead, so a key typed before the second may be lost.
bool IntroUnderWay(const std::filesystem::path& dir);

// How a PtyRun starts.
struct PtyStart {
  // Standard error a pipe that nobody reads (its reading end closed).
  bool dead_stderr = false;
  // Not empty: this bash script runs in the terminal in place of the
  // program, with ZENTAR_BINARY and ZENTAR_DATA_DIR in its environment.
  std::string shell_script;
  // How many bytes a second the terminal reads; 0: as fast as they come.
  long bytes_per_second = 0;
};

// The program in a pseudo-terminal (tests/support/pseudo_terminal.h): the
// test is the terminal.
class PtyRun : public PseudoTerminal {
 public:
  // Starts zentar ARGS in dir, in a terminal of columns x rows, TERM=xterm.
  PtyRun(const std::vector<std::string>& args, const std::filesystem::path& dir, int columns = 100,
         int rows = 40, const PtyStart& how = {});
};

// The program in a detached tmux session of its own server.
class TmuxRun {
 public:
  // Starts zentar ARGS in dir in a session of columns x rows; when it ends
  // the session shows "STATUS=N" on the normal screen and stays. config:
  // tmux's configuration (none when empty).
  TmuxRun(const std::vector<std::string>& args, const std::filesystem::path& dir, int columns,
          int rows, const std::string& config = "");
  ~TmuxRun();
  bool ok() const { return ok_; }
  // The server's socket, for a client of the test's own.
  const std::string& socket() const { return socket_; }

  // The pane's text (with_colours: with SGR sequences, as capture-pane -e).
  std::string Capture(bool with_colours = false);
  bool WaitForText(const std::string& piece, double seconds);
  // tmux send-keys: literal text, or a key by tmux's name ("Enter", "Escape").
  void SendText(const std::string& text);
  void SendKey(const std::string& name);
  // Types a key script of characters, {{ and {Enter}.
  void SendScript(const std::string& script);
  void Resize(int columns, int rows);

 private:
  std::string Tmux(const std::vector<std::string>& args);
  std::string socket_;
  bool ok_ = false;
};
