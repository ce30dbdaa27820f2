/*
 * Turns a CallerSide into one shell command for caller.py, waits for it to end, and gathers the
 * files it leaves into a CallerReport. The command has two halves around " -- ": the caller's
 * options before it, zentar and its arguments after. Results come from files rather than the exit
 * status, so a run that wrote no report lines shows as ran still false, with the counts at -1.
 */
#include "tests/dos/door/door_caller.h"

#include <fstream>
#include <sstream>

#include "tests/support/command.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

// Single quotes keep the shell from reading anything inside but cannot hold one themselves, so
// each is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// A missing interpreter also fails the command. The path is the one Call uses, so the probe speaks
// for the same Python.
bool PyteThere() {
  int status = 0;
  CommandOutput("/usr/bin/python3 -c 'import pyte' 2>/dev/null", &status);
  return status == 0;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, or bytes from 0x80 up could be negative and fall into the control branch. They pass
  // unchanged, so the text must be UTF-8.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

CallerReport Call(const CallerSide& side, const fs::path& dir) {
  CallerReport report;
  report.dir = dir;
  report.inbox = dir / "inbox";
  fs::create_directories(dir);
  const fs::path drop = dir / side.drop_name, templ = dir / "drop.template";
  // The temporary stream closes at the end of this statement, so the template is complete before
  // the command reads it.
  std::ofstream(templ, std::ios::binary) << side.drop_text;
  std::string command =
      "/usr/bin/python3 " + Quote(std::string(ZENTAR_SOURCE_DIR) + "/tests/dos/door/caller.py") +
      " --link " + side.link + " --enter " + side.enter + " --columns " +
      std::to_string(side.columns) + " --rows " + std::to_string(side.rows) + " --drop-template " +
      Quote(templ.string()) + " --drop " + Quote(drop.string()) + " --stderr " +
      Quote((dir / "stderr").string()) + " --out " + Quote((dir / side.out).string()) +
      " --steps " + Quote(side.steps) + " -- " + Quote(ZENTAR_BINARY) + " --door " +
      Quote(drop.string()) + " --inbox " + Quote(report.inbox.string()) + " --door-log " +
      Quote((dir / "door.log").string()) + " --data-dir " + Quote(ZENTAR_DATA_DIR);
  // Inserted before the separator; appended, it would become an argument of zentar, as door_args
  // do.
  if (side.sixel) command.insert(command.find(" -- "), " --sixel");
  if (side.mute) command.insert(command.find(" -- "), " --mute");
  command.insert(command.find(" -- "), " --charset " + side.charset);
  for (const std::string& arg : side.door_args) command += " " + Quote(arg);
  int status = 0;
  CommandOutput(command + " 2>&1", &status);
  std::istringstream lines(ReadFile(dir / side.out / "report.txt"));
  for (std::string line; std::getline(lines, line);) {
    // Without a space, npos + 1 wraps to 0 and the whole line is both key and value.
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    report.ran = true;
    if (key == "status") report.status = value;
    if (key == "bytes") report.bytes = std::stol(value);
    if (key == "unsafe") report.unsafe = std::stol(value);
    if (key == "utf8") report.utf8 = std::stol(value);
    if (key == "sixel") report.sixel_images = std::stol(value);
    if (key == "modes_kept") report.modes_kept = std::stoi(value);
    if (key == "end_seconds") report.end_seconds = std::stod(value);
    // The value is a flag, a space and the text: "1 Pelkin" sets seen["Pelkin"] to true.
    if (key == "seen") report.seen[value.substr(2)] = value[0] == '1';
    if (key == "sequence") report.sequences += value + " ";
  }
  // directory_iterator throws on a missing folder, which a failed run may leave.
  if (fs::exists(dir / side.out))
    for (const auto& entry : fs::directory_iterator(dir / side.out)) {
      // Drops the 7 characters of "screen-" and a 4-character extension: screen-form.txt has 15,
      // leaving the 4 of "form".
      const std::string name = entry.path().filename().string();
      if (name.rfind("screen-", 0) == 0)
        report.screens[name.substr(7, name.size() - 11)] = ReadFile(entry.path());
    }
  report.err = ReadFile(dir / "stderr");
  report.log = ReadFile(dir / "door.log");
  return report;
}
