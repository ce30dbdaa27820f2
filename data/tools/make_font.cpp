// Makes FONTLOW.DAT from its readable source: the glyphs of character codes
// 33 to 127 as text art, one character a dot, written as 95 letters of 65
// bytes (Size, then Dots column by column: byte 1 + 8 x column + row).
//
//   make_font SOURCE OUTPUT
//
// Source lines: '#' starts a comment line; blank lines are skipped;
//   glyph 'C' width W    (or glyph CODE width W) starts a glyph, followed by
//   8 rows of exactly W dots: '.' or '0' transparent, '1' to '7' a shade.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns the text source into a fixed table of 95 letters and then writes that table out in code
// order. The source is parsed and checked in full before the output is opened, so a source error
// leaves an existing output file untouched. The first error ends the run: it is printed with its
// place, and false travels up to main, which returns 1.
constexpr int kFirstCode = 33;
constexpr int kLastCode = 127;
constexpr int kLetters = kLastCode - kFirstCode + 1;  // 95
constexpr int kRows = 8;
constexpr int kMaxWidth = 8;
constexpr int kMaxShade = 7;
// One size byte and 8 x 8 dots: 1 + 64 = 65.
constexpr int kLetterBytes = 65;

// Dots start at 0, so the columns beyond a narrow letter's width stay transparent.
struct Letter {
  bool given = false;
  int size = 0;
  std::array<std::array<uint8_t, kRows>, kMaxWidth> dots{};  // [column][row]
};

// The result is false in every case, so a caller can report and give up in one return statement.
bool Fail(const std::string& where, const std::string& what) {
  std::cerr << "make_font: " << where << ": " << what << "\n";
  return false;
}

// Dropping '\r' matters for sources with CRLF line ends: a row's length is compared exactly with
// its glyph's width.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

// "glyph 'C' width W" or "glyph CODE width W".
bool ParseHeader(const std::string& line, int* code, int* width, const std::string& where) {
  // The caller has already matched the five letters of "glyph".
  std::string rest = line.substr(5);
  size_t p = rest.find_first_not_of(" \t");
  if (p == std::string::npos) return Fail(where, "glyph needs a character and a width");
  rest = rest.substr(p);
  // Only the positions of the quotes count, so ''' gives the quote character itself, code 39.
  if (rest.size() >= 3 && rest[0] == '\'' && rest[2] == '\'') {
    *code = static_cast<unsigned char>(rest[1]);
    rest = rest.substr(3);
  } else {
    std::istringstream in(rest);
    if (!(in >> *code)) return Fail(where, "glyph needs 'C' or a character code");
    // For "65 width 5" the code is 65 and " width 5" is left for the shared width parsing below.
    std::getline(in, rest);
  }
  std::istringstream in(rest);
  std::string word, extra;
  if (!(in >> word >> *width) || word != "width") return Fail(where, "glyph needs: width W");
  if (in >> extra) return Fail(where, "unexpected text after the width");
  // The caller indexes its table with code - 33, so this check keeps the index within 0..94.
  if (*code < kFirstCode || *code > kLastCode) return Fail(where, "character code outside 33..127");
  if (*width < 1 || *width > kMaxWidth) return Fail(where, "width outside 1..8");
  return true;
}

bool ParseSource(const char* path, std::array<Letter, kLetters>& letters) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot open");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(TrimRight(line));

  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string where = std::string(path) + ":" + std::to_string(n + 1);
    const std::string& line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    if (line.compare(0, 5, "glyph") != 0) return Fail(where, "expected a glyph line");
    int code = 0, width = 0;
    if (!ParseHeader(line, &code, &width, where)) return false;
    Letter& letter = letters[code - kFirstCode];
    if (letter.given) return Fail(where, "character " + std::to_string(code) + " given twice");
    letter.given = true;
    letter.size = width;
    for (int row = 0; row < kRows; ++row) {
      // Advances the outer loop's own index, so rows are never read as headers. Blank and '#'
      // lines are not skipped inside a glyph; they count as rows.
      ++n;
      const std::string at = std::string(path) + ":" + std::to_string(n + 1);
      if (n >= lines.size()) return Fail(at, "glyph ends before its 8 rows");
      const std::string& dots = lines[n];
      if (static_cast<int>(dots.size()) != width) {
        return Fail(at, "row has " + std::to_string(dots.size()) + " dots, width is " +
                            std::to_string(width));
      }
      for (int col = 0; col < width; ++col) {
        char c = dots[col];
        if (c == '.' || c == '0') continue;
        if (c < '1' || c > '0' + kMaxShade) return Fail(at, "dot must be '.', '0' or 1..7");
        // Text runs row by row but storage is by column: column 2, row 3 ends up at byte 1 + 8 x 2
        // + 3 = 20 of the letter.
        letter.dots[col][row] = static_cast<uint8_t>(c - '0');
      }
    }
  }
  // Glyphs may come in any order, but none may be missing.
  for (int k = 0; k < kLetters; ++k) {
    if (!letters[k].given) {
      return Fail(path, "no glyph for character code " + std::to_string(k + kFirstCode));
    }
  }
  return true;
}

bool WriteFont(const char* path, const std::array<Letter, kLetters>& letters) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kLetters * kLetterBytes);
  for (const Letter& letter : letters) {
    bytes.push_back(static_cast<uint8_t>(letter.size));
    // All 8 columns are written whatever the size, which keeps every letter at 65 bytes and the
    // file at 95 x 65 = 6175.
    for (int col = 0; col < kMaxWidth; ++col) {
      for (int row = 0; row < kRows; ++row) bytes.push_back(letter.dots[col][row]);
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Fail(path, "cannot create");
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the test that follows.
  out.close();
  if (!out) return Fail(path, "cannot write");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_font SOURCE OUTPUT\n";
    return 2;
  }
  std::array<Letter, kLetters> letters{};
  if (!ParseSource(argv[1], letters)) return 1;
  if (!WriteFont(argv[2], letters)) {
    // A failed write can leave a partial file behind.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
