// The console as text, by the rules given.
#include "dos/screen/console_text.h"

#include "dos/cp437.h"

namespace dos {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kBrightBit = 0x08;
constexpr uint8_t kBackgroundBits = 0x70;
// The adapter's colour order (blue first) in the terminal's (SGR: red first).
constexpr int kSgrColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Whether a code comes out as a blank under these rules.
bool BlankCode(uint8_t code, TextCharacters characters) {
  switch (characters) {
    case TextCharacters::kBytes: return code == ' ';
    case TextCharacters::kAscii: return code <= ' ' || code >= 127;
    case TextCharacters::kUtf8: return code == ' ' || code == 0 || code == 0xFF;
  }
  return false;
}

bool Blank(const Cell& cell, const ConsoleTextRules& rules) {
  return BlankCode(cell.character, rules.characters) &&
         (!rules.ansi || (cell.attribute & kBackgroundBits) == 0);
}

void AppendSgr(uint8_t attribute, std::string* out) {
  const int fg = attribute & 7, bg = (attribute >> 4) & 7;
  *out += "\x1b[0;" + std::to_string(((attribute & kBrightBit) ? 90 : 30) + kSgrColour[fg]) + ";" +
          std::to_string(40 + kSgrColour[bg]) + ((attribute & kBlinkBit) ? ";5m" : "m");
}

void AppendRow(const Cell* row, const ConsoleTextRules& rules, std::string* out) {
  int end = kConsoleColumns;
  while (end > 0 && Blank(row[end - 1], rules)) --end;
  int current = -1;
  for (int column = 0; column < end; ++column) {
    const Cell& cell = row[column];
    if (rules.ansi && cell.attribute != current) {
      AppendSgr(cell.attribute, out);
      current = cell.attribute;
    }
    if (BlankCode(cell.character, rules.characters)) {
      *out += ' ';
    } else if (rules.characters == TextCharacters::kUtf8) {
      append_utf8(cp437_to_unicode(cell.character), out);
    } else {
      *out += static_cast<char>(cell.character);
    }
  }
  if (rules.ansi && current >= 0) *out += "\x1b[0m";
  *out += '\n';
}

}  // namespace

std::string console_text(const Cell* cells, const ConsoleTextRules& rules) {
  int rows = kConsoleRows;
  if (!rules.keep_blank_rows) {
    while (rows > 0) {
      const Cell* row = cells + (rows - 1) * kConsoleColumns;
      bool blank = true;
      for (int column = 0; column < kConsoleColumns && blank; ++column)
        blank = Blank(row[column], rules);
      if (!blank) break;
      --rows;
    }
  }
  std::string text;
  for (int row = 0; row < rows; ++row) AppendRow(cells + row * kConsoleColumns, rules, &text);
  return text;
}

}  // namespace dos
