// Drop files: what a bulletin board writes about its caller before it starts
// a door. Three formats are read, known by the file's name in any case
// (DOOR32.SYS, DOOR.SYS, DORINFOn.DEF) or, under another name, by their
// contents. Boards write them loosely, so the reader is lenient: LF or CR LF
// line ends, trailing lines missing, odd fields left at their defaults;
// only a file that says nothing usable about the connection is refused.
#pragma once
#include <string>

namespace dos::door {

enum class DropFormat { kDoor32, kDoorSys, kDorinfo };

// How the board connects the caller to the door.
enum class Link {
  kStandardIo,  // the door's standard input and output (a pty the board made, or local)
  kSerial,      // a serial port: refused by the door, with its reason
  kSocket,      // an inherited telnet socket, the handle
};

// A session's time when the board gives none, or an unlimited one.
inline constexpr int kUnlimitedMinutes = -1;
// The most minutes a drop file may give: a day. More is unlimited.
inline constexpr int kMaxMinutes = 24 * 60;

struct DropFile {
  DropFormat format = DropFormat::kDoor32;
  Link link = Link::kStandardIo;
  int handle = -1;        // the socket (Link::kSocket)
  std::string bbs;        // the board's software line (DOOR32.SYS), or its name (DORINFO)
  long user_number = 0;   // from 1; 0 when not told
  std::string real_name;  // as written
  std::string alias;      // the caller's handle; the real name when none is given
  int minutes_left = kUnlimitedMinutes;
  bool ansi = true;  // the caller's terminal takes ANSI
  int node = 1;
  int rows = 0;  // the caller's screen rows (DOOR.SYS), 0 when not told
};

// The format that a file's name says, false when the name says none.
bool drop_format_by_name(const std::string& path, DropFormat* format);
// Reads the text of a drop file. The name (a path or a bare name) picks the
// format when it says one, else the contents do. False with one line in
// *error naming what is wrong ("line 2: the socket handle is not a number").
bool parse_drop_file(const std::string& path, const std::string& text, DropFile* drop,
                     std::string* error);
// Reads the regular file at path (at most 64 KiB) and parses it.
bool read_drop_file(const std::string& path, DropFile* drop, std::string* error);

// "DOOR32.SYS", "DOOR.SYS", "DORINFO.DEF".
const char* drop_format_name(DropFormat format);

}  // namespace dos::door
