// The console as text, by the rules given.
#include "dos/screen/console_text.h"

#include "dos/screen/readable_text.h"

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
    case TextCharacters::kUtf8: return reads_as_blank(code);
  }
  return false;
}

bool Blank(const Cell& cell, const ConsoleTextRules& rules) {
  return BlankCode(cell.character, rules.characters) &&
         (!rules.ansi || (cell.attribute & kBackgroundBits) == 0);
}

// The PC's black background is the terminal's own (SGR 49), and its light
// grey text on it the terminal's own text colour (SGR 39): the text left on
// a terminal's normal screen reads as the terminal's own lines on a light
// terminal as on a dark one, without a black bar behind each character.
// Other colours, and text on a coloured background, are the PC's.
constexpr int kLightGrey = 7;

void AppendSgr(uint8_t attribute, std::string* out) {
  const int fg = attribute & 7, bg = (attribute >> 4) & 7;
  const bool bright = (attribute & kBrightBit) != 0;
  const std::string foreground = bg == 0 && fg == kLightGrey && !bright
                                     ? "39"
                                     : std::to_string((bright ? 90 : 30) + kSgrColour[fg]);
  const std::string background = bg == 0 ? "49" : std::to_string(40 + kSgrColour[bg]);
  *out += "\x1b[0;" + foreground + ";" + background + ((attribute & kBlinkBit) ? ";5m" : "m");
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
    if (rules.characters == TextCharacters::kUtf8) {
      append_readable(cell.character, out);
    } else if (BlankCode(cell.character, rules.characters)) {
      *out += ' ';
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
