// A board and its caller for the door's end-to-end tests: caller.py starts
// zentar --door as a board does (a pty of the caller's size, or a telnet
// socket handed down) and plays the caller's terminal with pyte (Debian's
// python3-pyte, reading the door's bytes as code page 437).
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct CallerSide {
  std::string link = "pty";  // pty or socket
  std::string enter = "crnul";
  int columns = 80, rows = 24;
  std::string drop_name = "DOOR32.SYS";
  std::string drop_text;               // @HANDLE@ stands for the socket's handle
  std::string steps;                   // caller.py's steps, JSON
  std::vector<std::string> door_args;  // more of zentar's arguments
  bool sixel = false;                  // the terminal answers CSI < c with 4
  std::string charset = "cp437";       // how the caller's terminal reads bytes
  bool mute = false;                   // the terminal answers no question
  std::string out = "caller";          // the folder of the call's report, in the scratch folder
};

struct CallerReport {
  bool ran = false;
  std::string status;  // the exit status, "none" when it did not end
  long bytes = -1, unsafe = -1, utf8 = -1, sixel_images = -1;
  double end_seconds = -1;
  int modes_kept = -1;  // the pty's modes after the door as before it (1), not told (-1)
  std::map<std::string, bool> seen;
  std::map<std::string, std::string> screens;
  std::string sequences;  // the first unsafe ones, for the message
  std::string err;        // what the door wrote on standard error
  std::string log;        // the node's log
  std::filesystem::path dir, inbox;
};

// Whether Debian's python3 with pyte is there.
bool PyteThere();
// Runs the call in the scratch folder dir: the drop file there, the inbox
// dir/inbox, the log dir/door.log.
CallerReport Call(const CallerSide& side, const std::filesystem::path& dir);
// A JSON string.
std::string JsonString(const std::string& text);
