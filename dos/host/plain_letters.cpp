// The table of plain letters, and the walk through UTF-8 that uses it.
#include "dos/host/plain_letters.h"

#include <algorithm>
#include <iterator>

namespace dos {
namespace {

struct PlainRow {
  uint32_t character;
  const char* plain;
};

// Sorted by character, for a binary search. Letters of Latin-1 and Latin
// Extended-A (the letters of Western, Central and Northern European
// languages and Turkish), then the typographic punctuation and spaces that
// phones, word processors and web pages put into text.
// clang-format off
const PlainRow kPlainRows[] = {
    {0x00A0, " "} /* U+00A0 */, {0x00A1, "!"} /* ¡ */, {0x00AB, "\""} /* « */,
    {0x00AD, ""} /* U+00AD */, {0x00BB, "\""} /* » */, {0x00BF, "?"} /* ¿ */, {0x00C0, "A"} /* À */,
    {0x00C1, "A"} /* Á */, {0x00C2, "A"} /* Â */, {0x00C3, "A"} /* Ã */, {0x00C4, "A"} /* Ä */,
    {0x00C5, "A"} /* Å */, {0x00C6, "AE"} /* Æ */, {0x00C7, "C"} /* Ç */, {0x00C8, "E"} /* È */,
    {0x00C9, "E"} /* É */, {0x00CA, "E"} /* Ê */, {0x00CB, "E"} /* Ë */, {0x00CC, "I"} /* Ì */,
    {0x00CD, "I"} /* Í */, {0x00CE, "I"} /* Î */, {0x00CF, "I"} /* Ï */, {0x00D0, "D"} /* Ð */,
    {0x00D1, "N"} /* Ñ */, {0x00D2, "O"} /* Ò */, {0x00D3, "O"} /* Ó */, {0x00D4, "O"} /* Ô */,
    {0x00D5, "O"} /* Õ */, {0x00D6, "O"} /* Ö */, {0x00D8, "O"} /* Ø */, {0x00D9, "U"} /* Ù */,
    {0x00DA, "U"} /* Ú */, {0x00DB, "U"} /* Û */, {0x00DC, "U"} /* Ü */, {0x00DD, "Y"} /* Ý */,
    {0x00DE, "Th"} /* Þ */, {0x00DF, "ss"} /* ß */, {0x00E0, "a"} /* à */, {0x00E1, "a"} /* á */,
    {0x00E2, "a"} /* â */, {0x00E3, "a"} /* ã */, {0x00E4, "a"} /* ä */, {0x00E5, "a"} /* å */,
    {0x00E6, "ae"} /* æ */, {0x00E7, "c"} /* ç */, {0x00E8, "e"} /* è */, {0x00E9, "e"} /* é */,
    {0x00EA, "e"} /* ê */, {0x00EB, "e"} /* ë */, {0x00EC, "i"} /* ì */, {0x00ED, "i"} /* í */,
    {0x00EE, "i"} /* î */, {0x00EF, "i"} /* ï */, {0x00F0, "d"} /* ð */, {0x00F1, "n"} /* ñ */,
    {0x00F2, "o"} /* ò */, {0x00F3, "o"} /* ó */, {0x00F4, "o"} /* ô */, {0x00F5, "o"} /* õ */,
    {0x00F6, "o"} /* ö */, {0x00F8, "o"} /* ø */, {0x00F9, "u"} /* ù */, {0x00FA, "u"} /* ú */,
    {0x00FB, "u"} /* û */, {0x00FC, "u"} /* ü */, {0x00FD, "y"} /* ý */, {0x00FE, "th"} /* þ */,
    {0x00FF, "y"} /* ÿ */, {0x0100, "A"} /* Ā */, {0x0101, "a"} /* ā */, {0x0102, "A"} /* Ă */,
    {0x0103, "a"} /* ă */, {0x0104, "A"} /* Ą */, {0x0105, "a"} /* ą */, {0x0106, "C"} /* Ć */,
    {0x0107, "c"} /* ć */, {0x0108, "C"} /* Ĉ */, {0x0109, "c"} /* ĉ */, {0x010A, "C"} /* Ċ */,
    {0x010B, "c"} /* ċ */, {0x010C, "C"} /* Č */, {0x010D, "c"} /* č */, {0x010E, "D"} /* Ď */,
    {0x010F, "d"} /* ď */, {0x0110, "D"} /* Đ */, {0x0111, "d"} /* đ */, {0x0112, "E"} /* Ē */,
    {0x0113, "e"} /* ē */, {0x0114, "E"} /* Ĕ */, {0x0115, "e"} /* ĕ */, {0x0116, "E"} /* Ė */,
    {0x0117, "e"} /* ė */, {0x0118, "E"} /* Ę */, {0x0119, "e"} /* ę */, {0x011A, "E"} /* Ě */,
    {0x011B, "e"} /* ě */, {0x011C, "G"} /* Ĝ */, {0x011D, "g"} /* ĝ */, {0x011E, "G"} /* Ğ */,
    {0x011F, "g"} /* ğ */, {0x0120, "G"} /* Ġ */, {0x0121, "g"} /* ġ */, {0x0122, "G"} /* Ģ */,
    {0x0123, "g"} /* ģ */, {0x0124, "H"} /* Ĥ */, {0x0125, "h"} /* ĥ */, {0x0126, "H"} /* Ħ */,
    {0x0127, "h"} /* ħ */, {0x0128, "I"} /* Ĩ */, {0x0129, "i"} /* ĩ */, {0x012A, "I"} /* Ī */,
    {0x012B, "i"} /* ī */, {0x012C, "I"} /* Ĭ */, {0x012D, "i"} /* ĭ */, {0x012E, "I"} /* Į */,
    {0x012F, "i"} /* į */, {0x0130, "I"} /* İ */, {0x0131, "i"} /* ı */, {0x0132, "IJ"} /* Ĳ */,
    {0x0133, "ij"} /* ĳ */, {0x0134, "J"} /* Ĵ */, {0x0135, "j"} /* ĵ */, {0x0136, "K"} /* Ķ */,
    {0x0137, "k"} /* ķ */, {0x0138, "k"} /* ĸ */, {0x0139, "L"} /* Ĺ */, {0x013A, "l"} /* ĺ */,
    {0x013B, "L"} /* Ļ */, {0x013C, "l"} /* ļ */, {0x013D, "L"} /* Ľ */, {0x013E, "l"} /* ľ */,
    {0x013F, "L"} /* Ŀ */, {0x0140, "l"} /* ŀ */, {0x0141, "L"} /* Ł */, {0x0142, "l"} /* ł */,
    {0x0143, "N"} /* Ń */, {0x0144, "n"} /* ń */, {0x0145, "N"} /* Ņ */, {0x0146, "n"} /* ņ */,
    {0x0147, "N"} /* Ň */, {0x0148, "n"} /* ň */, {0x0149, "n"} /* ŉ */, {0x014A, "N"} /* Ŋ */,
    {0x014B, "n"} /* ŋ */, {0x014C, "O"} /* Ō */, {0x014D, "o"} /* ō */, {0x014E, "O"} /* Ŏ */,
    {0x014F, "o"} /* ŏ */, {0x0150, "O"} /* Ő */, {0x0151, "o"} /* ő */, {0x0152, "OE"} /* Œ */,
    {0x0153, "oe"} /* œ */, {0x0154, "R"} /* Ŕ */, {0x0155, "r"} /* ŕ */, {0x0156, "R"} /* Ŗ */,
    {0x0157, "r"} /* ŗ */, {0x0158, "R"} /* Ř */, {0x0159, "r"} /* ř */, {0x015A, "S"} /* Ś */,
    {0x015B, "s"} /* ś */, {0x015C, "S"} /* Ŝ */, {0x015D, "s"} /* ŝ */, {0x015E, "S"} /* Ş */,
    {0x015F, "s"} /* ş */, {0x0160, "S"} /* Š */, {0x0161, "s"} /* š */, {0x0162, "T"} /* Ţ */,
    {0x0163, "t"} /* ţ */, {0x0164, "T"} /* Ť */, {0x0165, "t"} /* ť */, {0x0166, "T"} /* Ŧ */,
    {0x0167, "t"} /* ŧ */, {0x0168, "U"} /* Ũ */, {0x0169, "u"} /* ũ */, {0x016A, "U"} /* Ū */,
    {0x016B, "u"} /* ū */, {0x016C, "U"} /* Ŭ */, {0x016D, "u"} /* ŭ */, {0x016E, "U"} /* Ů */,
    {0x016F, "u"} /* ů */, {0x0170, "U"} /* Ű */, {0x0171, "u"} /* ű */, {0x0172, "U"} /* Ų */,
    {0x0173, "u"} /* ų */, {0x0174, "W"} /* Ŵ */, {0x0175, "w"} /* ŵ */, {0x0176, "Y"} /* Ŷ */,
    {0x0177, "y"} /* ŷ */, {0x0178, "Y"} /* Ÿ */, {0x0179, "Z"} /* Ź */, {0x017A, "z"} /* ź */,
    {0x017B, "Z"} /* Ż */, {0x017C, "z"} /* ż */, {0x017D, "Z"} /* Ž */, {0x017E, "z"} /* ž */,
    {0x017F, "s"} /* ſ */, {0x1E9E, "SS"} /* ẞ */, {0x2000, " "} /* U+2000 */,
    {0x2001, " "} /* U+2001 */, {0x2002, " "} /* U+2002 */, {0x2003, " "} /* U+2003 */,
    {0x2004, " "} /* U+2004 */, {0x2005, " "} /* U+2005 */, {0x2006, " "} /* U+2006 */,
    {0x2007, " "} /* U+2007 */, {0x2008, " "} /* U+2008 */, {0x2009, " "} /* U+2009 */,
    {0x200A, " "} /* U+200A */, {0x200B, ""} /* U+200B */, {0x200C, ""} /* U+200C */,
    {0x200D, ""} /* U+200D */, {0x2010, "-"} /* ‐ */, {0x2011, "-"} /* ‑ */, {0x2012, "-"} /* ‒ */,
    {0x2013, "-"} /* – */, {0x2014, "-"} /* — */, {0x2015, "-"} /* ― */, {0x2018, "'"} /* ‘ */,
    {0x2019, "'"} /* ’ */, {0x201A, ","} /* ‚ */, {0x201B, "'"} /* ‛ */, {0x201C, "\""} /* “ */,
    {0x201D, "\""} /* ” */, {0x201E, "\""} /* „ */, {0x201F, "\""} /* ‟ */, {0x2022, "*"} /* • */,
    {0x2024, "."} /* ․ */, {0x2026, "..."} /* … */, {0x202F, " "} /* U+202F */,
    {0x2032, "'"} /* ′ */, {0x2033, "\""} /* ″ */, {0x2039, "<"} /* ‹ */, {0x203A, ">"} /* › */,
    {0x2044, "/"} /* ⁄ */, {0x205F, " "} /* U+205F */, {0x2060, ""} /* U+2060 */,
    {0x2212, "-"} /* − */, {0x3000, " "} /* U+3000 */, {0xFEFF, ""} /* U+FEFF */,
};
// clang-format on

// Combining marks (U+0300..U+036F): the accent of a decomposed letter, which
// follows its plain letter.
constexpr uint32_t kFirstCombiningMark = 0x0300, kLastCombiningMark = 0x036F;
// The full-width forms of ASCII's printable characters (U+FF01..U+FF5E), as
// Chinese and Japanese input methods type them: ASCII plus 0xFEE0.
constexpr uint32_t kFirstFullWidth = 0xFF01, kLastFullWidth = 0xFF5E, kFullWidthOffset = 0xFEE0;

// Each ASCII character as a string of its own, for plain_form's answer.
struct AsciiStrings {
  char text[128][2];
  constexpr AsciiStrings() : text() {
    for (int c = 0; c < 128; ++c) text[c][0] = static_cast<char>(c);
  }
};
constexpr AsciiStrings kAscii;

const char* Ascii(uint32_t c) { return kAscii.text[c]; }

// The next character of UTF-8 at *p (advanced past it), or -1 for a byte
// that does not start a well-formed character (advanced by that one byte).
int64_t NextCharacter(const std::string& s, size_t* p) {
  const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(*p);
  int length = 0;
  uint32_t c = 0, least = 0;
  if (lead < 0x80) {
    ++*p;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    ++*p;
    return -1;
  }
  if (*p + length > s.size()) {
    ++*p;
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(*p + i);
    if ((next & 0xC0) != 0x80) {
      ++*p;
      return -1;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++*p;
    return -1;
  }
  *p += length;
  return c;
}

}  // namespace

const char* plain_form(uint32_t c) {
  if (c == '\t') return " ";
  if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) return "";
  if (c < 127) return Ascii(c);
  if (c >= kFirstCombiningMark && c <= kLastCombiningMark) return "";
  if (c >= kFirstFullWidth && c <= kLastFullWidth) return Ascii(c - kFullWidthOffset);
  const auto row = std::lower_bound(std::begin(kPlainRows), std::end(kPlainRows), c,
                                    [](const PlainRow& r, uint32_t v) { return r.character < v; });
  if (row != std::end(kPlainRows) && row->character == c) return row->plain;
  return nullptr;
}

PlainText plain_text(const std::string& utf8) {
  PlainText out;
  size_t p = 0;
  while (p < utf8.size()) {
    const size_t start = p;
    const int64_t c = NextCharacter(utf8, &p);
    if (c < 0) continue;
    const char* plain = plain_form(static_cast<uint32_t>(c));
    if (plain != nullptr) {
      out.ascii += plain;
      continue;
    }
    // A whole character found in UTF-8 is that character (no character's
    // bytes appear inside another's).
    const std::string character = utf8.substr(start, p - start);
    if (out.left_out.find(character) == std::string::npos) out.left_out += character;
  }
  return out;
}

}  // namespace dos
