// The three drop file formats, read leniently (see drop_file.h). Lines are
// numbered from 1 as the formats' descriptions number them.
#include "dos/system/drop_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "dos/system/regular_file.h"

namespace dos::door {
namespace {

// Drop files are a few hundred bytes; anything near this is no drop file.
constexpr size_t kMaxDropFileBytes = 64 * 1024;
// The most characters kept of a name field (boards allow 25 to 40).
constexpr size_t kMaxNameLength = 60;

// DOOR32.SYS's lines.
enum Door32Line {
  kCommType = 1,
  kHandle,
  kBaud,
  kSoftware,
  kUserNumber,
  kRealName,
  kAlias,
  kSecurity,
  kMinutes,
  kEmulation,
  kNode
};
// DOOR.SYS's lines.
enum DoorSysLine {
  kComPort = 1,
  kDoorSysNode = 4,
  kFullName = 10,
  kSecondsLeft = 18,
  kMinutesLeft = 19,
  kGraphics = 20,
  kScreenRows = 21,
  kRecordNumber = 26,
  kHandleName = 36
};
// DORINFOn.DEF's lines.
enum DorinfoLine {
  kBoardName = 1,
  kDorinfoPort = 4,
  kDorinfoBaud = 5,
  kFirstName = 7,
  kLastName = 8,
  kAnsiFlag = 10,
  kDorinfoMinutes = 12
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

// The lines, CR LF or LF (a lone CR ends a line too), each trimmed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(Trim(line));
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(Trim(line));
  return lines;
}

// Line n (from 1), "" when the file stops before it.
const std::string& Line(const std::vector<std::string>& lines, int n) {
  static const std::string kMissing;
  return n >= 1 && static_cast<size_t>(n) <= lines.size() ? lines[n - 1] : kMissing;
}

// A whole number (a leading sign allowed), false for anything else.
bool Number(const std::string& text, long* value) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (*first == '+') ++first;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, *value);
  return error == std::errc() && end == last;
}

// A number line, or fallback when it is missing or no number.
long NumberOr(const std::vector<std::string>& lines, int n, long fallback) {
  long value = 0;
  return Number(Line(lines, n), &value) ? value : fallback;
}

// A name field: control characters out, cut to a sane length.
std::string Name(const std::string& text) {
  std::string name;
  for (unsigned char c : text)
    if (c >= 32 && c != 127 && name.size() < kMaxNameLength) name += static_cast<char>(c);
  return Trim(name);
}

// Minutes as the file gave them: nothing, zero, a negative number or more
// than a day mean no limit (a SysOp's unlimited time is written so).
int ClampMinutes(long minutes) {
  if (minutes <= 0 || minutes > kMaxMinutes) return kUnlimitedMinutes;
  return static_cast<int>(minutes);
}

int ClampNode(long node) { return static_cast<int>(std::clamp(node, 1L, 9999L)); }

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParseDoor32(const std::vector<std::string>& lines, DropFile* drop, std::string* error) {
  long comm = 0;
  if (!Number(Line(lines, kCommType), &comm) || comm < 0 || comm > 2) {
    *error = "line 1: the comm type is not 0, 1 or 2";
    return false;
  }
  long handle = -1;
  const std::string& handle_line = Line(lines, kHandle);
  if (!handle_line.empty() && !Number(handle_line, &handle)) {
    *error = "line 2: the comm handle is not a number";
    return false;
  }
  drop->format = DropFormat::kDoor32;
  // Local, or telnet without a handle (a stdio door of ENiGMA's): standard I/O.
  drop->link = comm == 1                  ? Link::kSerial
               : comm == 2 && handle >= 0 ? Link::kSocket
                                          : Link::kStandardIo;
  if (drop->link == Link::kSocket && handle > 65535) {
    *error = "line 2: the socket handle is out of range";
    return false;
  }
  drop->handle = static_cast<int>(handle);
  drop->bbs = Name(Line(lines, kSoftware));
  drop->user_number = std::max(0L, NumberOr(lines, kUserNumber, 0));
  drop->real_name = Name(Line(lines, kRealName));
  drop->alias = Name(Line(lines, kAlias));
  long minutes = NumberOr(lines, kMinutes, 0);
  // WWIV writes seconds on the minutes line.
  if (Upper(drop->bbs).find("WWIV") != std::string::npos) minutes /= 60;
  drop->minutes_left = ClampMinutes(minutes);
  drop->ansi = NumberOr(lines, kEmulation, 1) != 0;
  drop->node = ClampNode(NumberOr(lines, kNode, 1));
  return true;
}

bool ParseDoorSys(const std::vector<std::string>& lines, DropFile* drop, std::string* error) {
  const std::string port = Upper(Line(lines, kComPort));
  if (port.rfind("COM", 0) != 0) {
    *error = "line 1: expected the COM port (COM0: for a local caller)";
    return false;
  }
  // DOOR.SYS names no socket: the caller is on standard input and output.
  drop->format = DropFormat::kDoorSys;
  drop->link = Link::kStandardIo;
  drop->node = ClampNode(NumberOr(lines, kDoorSysNode, 1));
  drop->real_name = Name(Line(lines, kFullName));
  long minutes = NumberOr(lines, kMinutesLeft, -1);
  if (minutes < 0) minutes = NumberOr(lines, kSecondsLeft, 0) / 60;
  drop->minutes_left = ClampMinutes(minutes);
  drop->ansi = Upper(Line(lines, kGraphics)) != "NG";
  drop->rows = static_cast<int>(std::clamp(NumberOr(lines, kScreenRows, 0), 0L, 255L));
  drop->user_number = std::max(0L, NumberOr(lines, kRecordNumber, 0));
  drop->alias = Name(Line(lines, kHandleName));
  return true;
}

// DORINFOn.DEF's n is the node: 1..9, or A.. for 10 on.
int DorinfoNode(const std::string& path) {
  const std::string name = Upper(BaseName(path));
  if (name.size() == 12 && name.rfind("DORINFO", 0) == 0) {
    const char n = name[7];
    if (n >= '1' && n <= '9') return n - '0';
    if (n >= 'A' && n <= 'Z') return 10 + (n - 'A');
  }
  return 1;
}

bool ParseDorinfo(const std::string& path, const std::vector<std::string>& lines, DropFile* drop,
                  std::string* error) {
  if (Upper(Line(lines, kDorinfoPort)).rfind("COM", 0) != 0) {
    *error = "line 4: expected the COM port (COM0 for a local caller)";
    return false;
  }
  drop->format = DropFormat::kDorinfo;
  drop->link = Link::kStandardIo;
  drop->bbs = Name(Line(lines, kBoardName));
  drop->real_name = Name(Line(lines, kFirstName) + " " + Line(lines, kLastName));
  drop->ansi = NumberOr(lines, kAnsiFlag, 1) != 0;
  drop->minutes_left = ClampMinutes(NumberOr(lines, kDorinfoMinutes, 0));
  drop->node = DorinfoNode(path);
  return true;
}

// A file of another name: DOOR.SYS starts with its COM port, DORINFO has it
// on line 4 and its baud rate after; DOOR32.SYS starts with a comm type.
DropFormat FormatByContents(const std::vector<std::string>& lines) {
  if (Upper(Line(lines, kComPort)).rfind("COM", 0) == 0) return DropFormat::kDoorSys;
  if (Upper(Line(lines, kDorinfoPort)).rfind("COM", 0) == 0 &&
      Upper(Line(lines, kDorinfoBaud)).find("BAUD") != std::string::npos)
    return DropFormat::kDorinfo;
  return DropFormat::kDoor32;
}

}  // namespace

bool drop_format_by_name(const std::string& path, DropFormat* format) {
  const std::string name = Upper(BaseName(path));
  if (name == "DOOR32.SYS") {
    *format = DropFormat::kDoor32;
  } else if (name == "DOOR.SYS") {
    *format = DropFormat::kDoorSys;
  } else if (name.size() == 12 && name.rfind("DORINFO", 0) == 0 &&
             name.compare(8, 4, ".DEF") == 0) {
    *format = DropFormat::kDorinfo;
  } else {
    return false;
  }
  return true;
}

bool parse_drop_file(const std::string& path, const std::string& text, DropFile* drop,
                     std::string* error) {
  const std::vector<std::string> lines = Lines(text);
  if (lines.empty()) {
    *error = "the drop file is empty";
    return false;
  }
  DropFormat format;
  if (!drop_format_by_name(path, &format)) format = FormatByContents(lines);
  DropFile parsed;
  bool ok = false;
  switch (format) {
    case DropFormat::kDoor32: ok = ParseDoor32(lines, &parsed, error); break;
    case DropFormat::kDoorSys: ok = ParseDoorSys(lines, &parsed, error); break;
    case DropFormat::kDorinfo: ok = ParseDorinfo(path, lines, &parsed, error); break;
  }
  if (!ok) {
    *error = std::string(drop_format_name(format)) + " " + *error;
    return false;
  }
  if (parsed.alias.empty()) parsed.alias = parsed.real_name;
  *drop = parsed;
  return true;
}

bool read_drop_file(const std::string& path, DropFile* drop, std::string* error) {
  std::string text, reason;
  if (!read_regular_file(path, kMaxDropFileBytes, &text, &reason)) {
    *error = "cannot read the drop file: " + reason;
    return false;
  }
  return parse_drop_file(path, text, drop, error);
}

const char* drop_format_name(DropFormat format) {
  switch (format) {
    case DropFormat::kDoor32: return "DOOR32.SYS";
    case DropFormat::kDoorSys: return "DOOR.SYS";
    case DropFormat::kDorinfo: return "DORINFO.DEF";
  }
  return "drop file";
}

}  // namespace dos::door
