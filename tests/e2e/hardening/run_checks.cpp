/*
 * Judges what a finished run left behind and returns every problem as text, so that a test reports
 * them all at once instead of stopping at the first. RunProblems looks at the status, standard
 * error and final screen, then passes the bytes of each .APP file in the run's folder to
 * AppFileProblems, which splits them with CrLfLines and matches them against the field tables. An
 * empty list means that nothing was found, and Joined turns a list into one failure message.
 */
#include "tests/e2e/hardening/run_checks.h"

#include <algorithm>
#include <cstring>

#include "zentar/zentar.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kAppLines = 40;
constexpr size_t kValueColumn = 26;  // from 0: ": " stands at 24 and 25

// The file's lines without their CR LF; a problem for each line that does
// not end in exactly one CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes, std::vector<std::string>* problems) {
  // Lines are returned even when their ends are wrong, so the field checks still run on them.
  // Empty input gives no lines and no problem here; the line count catches it.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    // Without a line feed the rest of the bytes is the last line, kept as it stands.
    if (lf == std::string::npos) {
      problems->push_back("the last line has no line end");
      lines.push_back(bytes.substr(start));
      break;
    }
    std::string line = bytes.substr(start, lf - start);
    if (line.empty() || line.back() != '\r') {
      problems->push_back("line " + std::to_string(lines.size() + 1) + " ends in a bare LF");
    } else {
      line.pop_back();
    }
    // One CR is already gone, so "ab\r\r\n" leaves "ab\r" and is reported here.
    if (line.find('\r') != std::string::npos)
      problems->push_back("line " + std::to_string(lines.size() + 1) + " holds a CR");
    lines.push_back(line);
    start = lf + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> AppFileProblems(const std::string& bytes) {
  std::vector<std::string> problems;
  std::vector<std::string> lines = CrLfLines(bytes, &problems);
  if (lines.size() != kAppLines)
    problems.push_back(std::to_string(lines.size()) + " lines instead of 40");

  // Each field's line: the label, a blank, hyphens to column 24, ": ", the value.
  size_t next = 0;
  for (int i = 0; i < kNumFields; ++i) {
    std::string label = FldNames[i];
    // A label of 7 characters gets a blank, 16 hyphens and ": ", 26 characters in all, so the
    // value starts at kValueColumn for every label of up to 23.
    std::string head = label + " " + std::string(23 - label.size(), '-') + ": ";
    auto it =
        std::find_if(lines.begin() + static_cast<long>(std::min(next, lines.size())), lines.end(),
                     [&](const std::string& l) { return l.rfind(head, 0) == 0; });
    // A missing field leaves next where it was, so the fields after it can still be found. A field
    // standing before its predecessor counts as missing, because the search never goes back.
    if (it == lines.end()) {
      problems.push_back("no line for field " + std::to_string(i) + " (" + label + ")");
      continue;
    }
    next = static_cast<size_t>(it - lines.begin()) + 1;
    std::string value = it->substr(kValueColumn);
    if (static_cast<int>(value.size()) > FldLens[i])
      problems.push_back("field " + std::to_string(i) + " holds " + std::to_string(value.size()) +
                         " characters, more than " + std::to_string(FldLens[i]));
    for (unsigned char c : value)
      if (c < 32 || c > 127)
        problems.push_back("field " + std::to_string(i) + " holds code " + std::to_string(c));
  }
  return problems;
}

std::vector<fs::path> AppFiles(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".APP") files.push_back(entry.path());
  // A directory is iterated in no set order; sorting keeps the messages the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> RunProblems(const ProgramRun& run, const std::vector<int>& allowed,
                                     const std::vector<std::string>& kept) {
  std::vector<std::string> problems;
  // Status 134 reads as signal 6, and is listed again as an exit status unless the caller allows
  // it.
  if (run.status >= 128) problems.push_back("ended by signal " + std::to_string(run.status - 128));
  if (std::find(allowed.begin(), allowed.end(), run.status) == allowed.end())
    problems.push_back("exit status " + std::to_string(run.status));
  for (const char* mark : {"Sanitizer", "runtime error", "LeakSanitizer"})
    if (run.err.find(mark) != std::string::npos)
      problems.push_back(std::string("sanitizer report: ") + run.err.substr(0, 2000));

  // The farewell names the file that was saved; nothing else is saved.
  const std::string saved = "The application is saved as ";
  std::string text = run.text();
  std::string named;
  // If ". Just" does not follow, the name stays empty, and every .APP file not in kept is then
  // reported.
  if (size_t at = text.find(saved); at != std::string::npos) {
    size_t end = text.find(". Just", at);
    named = text.substr(at + saved.size(), end == std::string::npos ? 0 : end - at - saved.size());
  }
  std::vector<fs::path> apps = AppFiles(run.dir);
  for (const fs::path& app : apps) {
    // Being in kept excuses a file only from being named; its contents are checked like the
    // others.
    bool was_there = std::find(kept.begin(), kept.end(), app.filename()) != kept.end();
    if (app.filename() != named && !was_there)
      problems.push_back(app.filename().string() + " written but not named by the farewell");
    for (const std::string& p : AppFileProblems(ReadFile(app)))
      problems.push_back(app.filename().string() + ": " + p);
    // The reader takes back whatever the save wrote, and the name is one a
    // user finds: not hidden, no control character.
    char values[kNumFields][kFieldBytes];
    std::string fault;
    if (ReadApplicationFile(app.c_str(), values, &fault) == 0)
      problems.push_back(app.filename().string() + " does not read back: " + fault);
    const std::string name = app.filename().string();
    if (name[0] == '.' || std::any_of(name.begin(), name.end(), [](char c) {
          return static_cast<unsigned char>(c) < 32 || c == 127;
        }))
      problems.push_back("a file name no user would find: " + name);
  }
  if (!named.empty() && !fs::exists(run.dir / named))
    problems.push_back("the farewell names " + named + ", which is missing");
  for (const auto& entry : fs::directory_iterator(run.dir))
    if (entry.path().filename().string().rfind(".zentar-save", 0) == 0)
      problems.push_back("temporary file left: " + entry.path().filename().string());
  return problems;
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
  return all;
}
