// A program in a pseudo-terminal of the test's own, the test being the
// terminal: it reads what the program writes (as fast as it comes, or at a
// link's rate, as a slow SSH link carries it), types, answers the
// terminal's questions, signals, hangs up and waits for the end. The
// terminal front end's tests (tests/dos/terminal) and its byte count
// (bench/terminal) share it.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// How a PseudoTerminal starts.
struct TerminalStart {
  // The program and its arguments (argv[0] a path).
  std::vector<std::string> argv;
  // Its current folder; empty: the test's.
  std::filesystem::path dir;
  int columns = 100, rows = 40;
  // The pixels of a cell, told in the terminal's size; 0: not told.
  int cell_width = 0, cell_height = 0;
  // Set in the program's environment, after what is removed.
  std::vector<std::pair<std::string, std::string>> environment = {{"TERM", "xterm"}};
  // Removed from its environment: what would take it to a display or make
  // it think a multiplexer holds it.
  std::vector<std::string> unset = {"COLORTERM", "DISPLAY", "WAYLAND_DISPLAY", "TMUX", "STY"};
  // Standard error a pipe that nobody reads (its reading end closed).
  bool dead_stderr = false;
  // How many bytes a second the terminal reads; 0: as fast as they come.
  long bytes_per_second = 0;
  // Once the program has written question, answer is typed (once), as the
  // terminal answers the front end's start-up questions: answer_after_ms
  // later (a link's round trip), while the output is read.
  std::string question, answer;
  int answer_after_ms = 0;
};

class PseudoTerminal {
 public:
  explicit PseudoTerminal(const TerminalStart& start);
  ~PseudoTerminal();  // a program that runs on is killed
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return pid_ > 0 && master_ >= 0; }
  // Reads what there is to read now (at the link's rate); all it wrote.
  const std::string& output();
  // Reads until the output holds piece at from or after (true), or the
  // time is up.
  bool WaitForOutput(const std::string& piece, double seconds, size_t from = 0);
  // Reads until done() holds (true) or the time is up.
  bool ReadUntil(const std::function<bool()>& done, double seconds);
  // Reads for seconds.
  void ReadFor(double seconds);
  // Reads until nothing came for still_seconds, or the time is up.
  void ReadUntilStill(double still_seconds, double seconds);
  // Types all the bytes, reading meanwhile (the program takes a little at a
  // time when it is busy writing).
  void Type(const std::string& bytes);
  void Signal(int sig);
  // Sets the terminal's size (cells, and pixels as start told them), which
  // sends SIGWINCH to the program.
  void Resize(int columns, int rows);
  // Closes the terminal, as a dropped link does.
  void HangUp();
  // Waits for the program to end, reading meanwhile, then reads what it
  // left: its wait status, or -1 if it runs on.
  int Wait(double seconds);
  // The terminal's settings now, and before the program started.
  struct termios Settings() const;
  const struct termios& SettingsBefore() const { return before_; }
  pid_t pid() const { return pid_; }
  // When the last byte came, and when the byte at offset (of the output)
  // did: the moment the read that brought it returned.
  std::chrono::steady_clock::time_point last_byte() const { return last_byte_; }
  std::chrono::steady_clock::time_point arrival(size_t offset) const;

 private:
  // Reads what the link carries within wait_ms; false once the output has
  // ended.
  bool ReadWithin(int wait_ms);
  // How long a wait for bytes may be: short on a link, whose credit grows
  // by the millisecond.
  int PollMs() const;

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  bool ended_ = false;  // the output: read to its end
  std::string output_;
  struct termios before_ {};
  long bytes_per_second_ = 0;
  int cell_width_ = 0, cell_height_ = 0;
  double credit_ = 0;
  std::chrono::steady_clock::time_point credited_, last_byte_;
  std::string question_, answer_;
  int answer_after_ms_ = 0;
  std::optional<std::chrono::steady_clock::time_point> answer_due_;
  // The output's end after each read, and when that read returned.
  std::vector<std::pair<size_t, std::chrono::steady_clock::time_point>> reads_;
};
