// The cases of the plain letters (dos/host/plain_letters.h) that every front
// end's test types: the text the host is given, what the PC gets, and the
// characters said to be left out. The page's test (tests/web/run.mjs) reads
// this file too: one case a line, string literals with the characters
// themselves or \u escapes only (so that each is a JSON string as well), and
// short enough for one text-input event of the window (31 bytes).
#pragma once

struct PlainLetterCase {
  const char* given;
  const char* typed;
  const char* left_out;
};

// clang-format off
inline constexpr PlainLetterCase kPlainLetterCases[] = {
    {"Café Zürich", "Cafe Zurich", ""},
    {"It’s “ok” – no…", "It's \"ok\" - no...", ""},
    {"Montréal Straße", "Montreal Strasse", ""},
    {"Søren Ærø Łódź", "Soren AEro Lodz", ""},
    {"a\u00A0b\u202Fc\u200Bd", "a b cd", ""},
    {"ｚｅｎ１２", "zen12", ""},
    {"Cafe\u0301", "Cafe", ""},
    {"I ☺ it ☺", "I  it ", "☺"},
    {"Ωmega € ☺", "mega  ", "Ω€☺"},
};
// clang-format on
