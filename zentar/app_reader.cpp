// ZENTAR: the application file read back, line by line against the layout
// that the writer follows. Strict about everything the writer makes; liberal
// only about what a file picks up on its travels (LF ends, a missing last line
// end, blanks trimmed at line ends).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dos/platform/platform.h"
#include "zentar/zentar.h"

namespace {

constexpr char kLowestCharacter = 32;
constexpr unsigned char kHighestCharacter = 127;  // the editor takes DEL

std::string LineFault(size_t number, const std::string& what) {
  return "line " + std::to_string(number) + ": " + what;
}

// The lines at LF; a CR before the LF belongs to the line end. A last line
// without its end still counts.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    lines.push_back(text.substr(start, length));
    start = end + 1;
  }
  return lines;
}

// The line as written, or with some of its trailing blanks trimmed.
bool MatchesWritten(const std::string& line, const std::string& written) {
  if (line.size() > written.size() || written.compare(0, line.size(), line) != 0) return false;
  return written.find_first_not_of(' ', line.size()) == std::string::npos;
}

// The value of field line `line` whose lead (label, hyphens, ": ") is lead.
// An empty value may have lost the blank after the colon.
bool SplitFieldLine(const std::string& line, const std::string& lead, std::string* value) {
  const std::string colon = lead.substr(0, lead.size() - 1);  // up to ":"
  if (line.size() <= colon.size()) {
    if (!MatchesWritten(line, colon) || line.size() < colon.size()) return false;
    value->clear();
    return true;
  }
  if (line.compare(0, lead.size(), lead) != 0) return false;
  *value = line.substr(lead.size());
  return true;
}

std::string ValueFault(const std::string& value, int field, size_t column_of_value) {
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c < kLowestCharacter || c > kHighestCharacter) {
      char text[96];
      std::snprintf(text, sizeof text,
                    "column %zu: character 0x%02X, a value holds only characters 32 to 127",
                    column_of_value + i, c);
      return text;
    }
  }
  if (static_cast<int>(value.size()) > FldLens[field])
    return "the value of \"" + std::string(FldNames[field]) + "\" is longer than its " +
           std::to_string(FldLens[field]) + " characters";
  return "";
}

}  // namespace

int16_t ReadApplicationText(const std::string& text, char values[kNumFields][kFieldBytes],
                            std::string* fault) {
  if (text.size() > static_cast<size_t>(kAppFileLimit)) {
    *fault = "larger than " + std::to_string(kAppFileLimit) + " bytes";
    return 0;
  }
  const std::vector<AppLine>& layout = ApplicationLayout();
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) {
    *fault = LineFault(1, "the file is empty; expected " + layout[0].what);
    return 0;
  }
  for (size_t k = 0; k < layout.size(); ++k) {
    const AppLine& expected = layout[k];
    if (k >= lines.size()) {
      *fault = LineFault(k + 1, "the file ends here; expected " + expected.what);
      return 0;
    }
    const std::string& line = lines[k];
    if (expected.field < 0) {
      if (!MatchesWritten(line, expected.text)) {
        *fault = LineFault(k + 1, "expected " + expected.what);
        return 0;
      }
      continue;
    }
    std::string value;
    if (!SplitFieldLine(line, expected.text, &value)) {
      *fault = LineFault(k + 1, "expected " + expected.what);
      return 0;
    }
    std::string wrong = ValueFault(value, expected.field, expected.text.size() + 1);
    if (!wrong.empty()) {
      *fault = LineFault(k + 1, wrong);
      return 0;
    }
    std::memset(values[expected.field], 0, kFieldBytes);
    std::memcpy(values[expected.field], value.data(), value.size());
  }
  if (lines.size() > layout.size()) {
    *fault = LineFault(layout.size() + 1, "expected the end of the file after the trailer");
    return 0;
  }
  return 1;
}

int16_t ReadApplicationFile(const char* path, char values[kNumFields][kFieldBytes],
                            std::string* fault, dos::platform::FileIdentity* identity) {
  // Without blocking, regular files only: a FIFO or a device would hang the
  // run or never end. One byte more than the limit tells a file that is too
  // large.
  std::string text;
  dos::platform::FileIdentity read;
  if (!dos::platform::read_file_prefix(path, static_cast<size_t>(kAppFileLimit) + 1, &text, fault,
                                       &read))
    return 0;
  if (identity != nullptr) *identity = read;
  return ReadApplicationText(text, values, fault);
}
