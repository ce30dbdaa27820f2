// The key scripts the tests type at the program: to the form, the golden
// form's keys (tests/e2e/golden/fill_form.keys), the walk down the fields
// to the acronym and on to the confirmation question, and a script's keys
// as a terminal sends them. A change of the
// form's fields, or of how a test reaches the form, is made here once.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

// Past "Hit any key...", a key later that skips the intro.
inline const std::string kToForm = "x{wait 300} ";

// The form's fields, and the acronym's among them (both counted from 0 at
// the first field, where the form starts).
inline constexpr int kFormFields = 25;
inline constexpr int kAcronymField = 14;

// key, n times.
inline std::string Repeat(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// The golden form's keys as its file holds them, without the line end:
// every field filled in, ending at the confirmation question.
inline std::string GoldenFormKeys() {
  std::string keys =
      ReadFile(std::filesystem::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/fill_form.keys");
  while (!keys.empty() && (keys.back() == '\n' || keys.back() == '\r')) keys.pop_back();
  return keys;
}

// From the first field down to the acronym's, typed there, then down past
// the last field: the confirmation question is asked.
inline std::string AcronymThenConfirmation(const std::string& typed) {
  return Repeat("{Down}", kAcronymField) + typed + Repeat("{Down}", kFormFields - kAcronymField);
}

// A key script's keys one at a time as a terminal sends them: {{ and
// {Enter} as their bytes, the script's line ends skipped as the script
// reader skips them. Only the forms the golden form uses.
inline std::vector<std::string> ScriptKeys(const std::string& script) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < script.size();) {
    if (script.compare(i, 2, "{{") == 0)
      keys.push_back("{"), i += 2;
    else if (script.compare(i, 7, "{Enter}") == 0)
      keys.push_back("\r"), i += 7;
    else if (script[i] == '\n' || script[i] == '\r')
      ++i;
    else
      keys.push_back(std::string(1, script[i++]));
  }
  return keys;
}

// The same keys as one run of bytes.
inline std::string TerminalBytes(const std::string& script) {
  std::string bytes;
  for (const std::string& key : ScriptKeys(script)) bytes += key;
  return bytes;
}
