// The application file read back: every file the writer makes reads back to
// the very same bytes; what a file picks up on its travels is forgiven; every
// other fault names its line and what was expected.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "zentar/zentar.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using Values = char[kNumFields][kFieldBytes];

// Every golden application of the tests.
std::vector<fs::path> GoldenApplications() {
  std::vector<fs::path> files;
  // The match is exact, capitals included: a file ending in .app is passed over.
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZENTAR_SOURCE_DIR) / "tests"))
    if (e.path().extension() == ".APP") files.push_back(e.path());
  // The directory iterator promises no order; sorting makes each run visit the files in the same
  // one.
  std::sort(files.begin(), files.end());
  return files;
}

// The writer's fixture of 25 "value N" texts, some longer than their fields:
// a file the form could never have made.
bool OverfillsItsFields(const fs::path& file) { return file.filename() == "FULL.APP"; }

// Reads text into the form's fields; the fault, or "" when it was sound.
std::string Read(const std::string& text) {
  // Cleared first, so that a value left from an earlier read can't pass for one read now, and so
  // that whole arrays can be compared byte for byte afterwards.
  std::memset(Flds, 0, sizeof Flds);
  std::string fault;
  return ReadApplicationText(text, Flds, &fault) == 1 ? "" : fault;
}

// Changes the first occurrence only. When from is missing the test is marked as failed and the
// text comes back unchanged, so a golden file that has moved on can't quietly turn a fault case
// into a sound one.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string WithoutCr(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Every line's trailing blanks trimmed, as an editor may do.
std::string Trimmed(const std::string& text) {
  std::string out;
  // The CRs go first: one left at the end of a line would shield the blanks before it from the
  // trimming.
  std::stringstream s(WithoutCr(text));
  for (std::string line; std::getline(s, line);) {
    // For "ab  " the last non-blank is at 1, so erasing starts at 2. A line of blanks only gives
    // npos, and npos + 1 wraps to 0, which empties the line.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\r\n";
  }
  return out;
}

const std::string kSound = ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP");

}  // namespace

TEST(AppReader, EveryGoldenApplicationReadsBackToTheSameBytes) {
  std::vector<fs::path> files = GoldenApplications();
  // Without a minimum, a search that found nothing would let the loop below pass with no file
  // checked.
  ASSERT_GE(files.size(), 3u);
  for (const fs::path& file : files) {
    if (OverfillsItsFields(file)) continue;
    const std::string bytes = ReadFile(file);
    // Read leaves the values in Flds and ApplicationText writes from Flds, so the second check
    // depends on this one having run just before it.
    EXPECT_EQ(Read(bytes), "") << file;
    EXPECT_EQ(ApplicationText(), bytes) << file;
  }
}

TEST(AppReader, FormsOfEveryShapeReadBack) {
  // Empty but for the acronym (24 lines ending in ": "), and every field at
  // its full length of one character, blanks and DEL included.
  for (char c : {'\0', ' ', 'x', '\x7f', '%'}) {
    std::memset(Flds, 0, sizeof Flds);
    // Fills exactly FldLens[i] bytes; the zero behind them, left by the memset, ends the text. The
    // round for '\0' skips the loop and keeps the fields empty.
    for (int i = 0; i < kNumFields && c != '\0'; ++i) std::memset(Flds[i], c, FldLens[i]);
    std::strcpy(Flds[kAcronymField], "a");
    const std::string bytes = ApplicationText();
    // The character is shown as a number, since a NUL or DEL would not be readable in the message.
    EXPECT_EQ(Read(bytes), "") << int(c);
    EXPECT_EQ(ApplicationText(), bytes) << int(c);
  }
}

TEST(AppReader, ATravelledFileReadsAsItsValues) {
  ASSERT_EQ(Read(kSound), "");
  Values expected;
  // Kept as a copy because each Read below overwrites Flds.
  std::memcpy(expected, Flds, sizeof expected);
  const std::string lf = WithoutCr(kSound);
  const std::string variants[] = {
      lf,                                   // LF line ends
      kSound.substr(0, kSound.size() - 2),  // no final line end
      lf.substr(0, lf.size() - 1),          // both
      Trimmed(kSound),                      // trailing blanks trimmed
      WithoutCr(Trimmed(kSound)),
      Replace(kSound, "\r\nSend", "\nSend"),  // one line end of each kind
  };
  for (const std::string& text : variants) {
    EXPECT_EQ(Read(text), "") << text;
    EXPECT_EQ(std::memcmp(Flds, expected, sizeof expected), 0) << text;
  }
  // An empty value keeps its place when its blank was trimmed; a value's own
  // trailing blanks go with the trimming.
  std::memset(Flds, 0, sizeof Flds);
  // The one value here that does not come back whole: its two trailing blanks look the same as
  // padding once the line is trimmed.
  std::strcpy(Flds[0], "Board  ");
  std::strcpy(Flds[kAcronymField], "zb");
  const std::string trimmed = Trimmed(ApplicationText());
  ASSERT_EQ(Read(trimmed), "");
  EXPECT_STREQ(Flds[0], "Board");
  EXPECT_STREQ(Flds[1], "");
  EXPECT_STREQ(Flds[kAcronymField], "zb");
}

TEST(AppReader, EveryFaultNamesItsLineAndWhatWasExpected) {
  // Built by count, because a "\0" literal joined to a string would add nothing: it ends at its
  // first byte.
  const std::string nul(1, '\0');
  const std::string full = ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/zentar/golden/FULL.APP");
  std::string cut = kSound.substr(0, kSound.find("BBS Acronym"));
  // The "@@" holds the place of the first line. Writing the second line's replacement directly
  // would leave two equal lines, and Replace, which finds the first match, could not tell them
  // apart.
  std::string swapped =
      Replace(Replace(kSound, "SysOp's Handle ---------: Night Owl", "@@"),
              "Real Name --------------: Alex Q. Sample", "SysOp's Handle ---------: Night Owl");
  swapped = Replace(swapped, "@@", "Real Name --------------: Alex Q. Sample");
  // Columns count from 1 and include the label: "SysOp's Handle ---------: " takes 26 characters,
  // so "Night" fills columns 27 to 31 and the odd character after it is at 32. The binary text
  // splits its literal after \x7f because the E that follows is a hex digit and would be taken
  // into the escape.
  struct Case {
    const char* what;
    std::string text;
    // The whole message is compared, so a change of wording in the reader has to be made here too.
    // Only the first fault is told, and the size comes before any line: the sound text with 16384
    // blanks added is called too large, not faulted for text after its trailer.
    std::string fault;
  } cases[] = {
      {"empty", "",
       "line 1: the file is empty; expected the title \"ZENTAR-NET APPLICATION\" after 27 blanks"},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01") +
           nul + "\x03\n\x01\x02",
       "line 1: expected the title \"ZENTAR-NET APPLICATION\" after 27 blanks"},
      {"title", Replace(kSound, "ZENTAR-NET APPLICATION", "ZENTAR-NET APPLICATIOn"),
       "line 1: expected the title \"ZENTAR-NET APPLICATION\" after 27 blanks"},
      {"heading", Replace(kSound, "Misc. Information", "Misc Information"),
       "line 21: expected the heading \"Misc. Information\""},
      {"underline", Replace(kSound, "\r\n~~~~~~~~~~~~~~~~~\r\n", "\r\n~~~~~~~~~~~~~~~~\r\n"),
       "line 22: expected its underline of 17 \"~\""},
      {"blanks for the empty line", Replace(kSound, "\r\n\r\nSystem", "\r\n \r\nSystem"),
       "line 2: expected an empty line"},
      {"missing label", Replace(kSound, "Real Name --------------: Alex Q. Sample\r\n", ""),
       "line 8: expected the line of field 4, \"Real Name --------------: \" and the value"},
      {"labels reordered", swapped,
       "line 7: expected the line of field 3, \"SysOp's Handle ---------: \" and the value"},
      {"hyphens", Replace(kSound, "BBS Name ---------------:", "BBS Name --------------:"),
       "line 5: expected the line of field 1, \"BBS Name ---------------: \" and the value"},
      {"no blank after the colon",
       Replace(kSound, "Night Owl", "@Night Owl").replace(kSound.find(": Night Owl"), 3, ":@N"),
       "line 7: expected the line of field 3, \"SysOp's Handle ---------: \" and the value"},
      {"too long", Replace(kSound, ": zbbs\r\n", ": zbbszbbsz\r\n"),
       "line 19: the value of \"BBS Acronym\" is longer than its 8 characters"},
      {"the writer's overfilled fixture", full,
       "line 10: the value of \"Number of Nodes\" is longer than its 2 characters"},
      {"a tab", Replace(kSound, "Night Owl", "Night\tOwl"),
       "line 7: column 32: character 0x09, a value holds only characters 32 to 127"},
      {"a NUL", Replace(kSound, "Night Owl", "Night" + nul + "Owl"),
       "line 7: column 32: character 0x00, a value holds only characters 32 to 127"},
      {"above 127", Replace(kSound, "Night Owl", "Night\xe9Owl"),
       "line 7: column 32: character 0xE9, a value holds only characters 32 to 127"},
      {"a CR inside a line", Replace(kSound, "Night Owl", "Night\rOwl"),
       "line 7: column 32: character 0x0D, a value holds only characters 32 to 127"},
      {"cut short", cut,
       "line 19: the file ends here; expected the line of field 15, "
       "\"BBS Acronym ------------: \" and the value"},
      {"trailer", Replace(kSound, "555-555-0142", "555-555-0143"),
       "line 40: expected the trailer \"Send your application to Quorvale at 555-555-0142\""},
      {"an empty line more", kSound + "\r\n",
       "line 41: expected the end of the file after the trailer"},
      {"text after", kSound + "PS: hi", "line 41: expected the end of the file after the trailer"},
      {"too large", kSound + std::string(kAppFileLimit, ' '), "larger than 16384 bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.fault) << c.what;
}

class AppReaderFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = ScratchDir("reader"); }
  void TearDown() override { RemoveFolder(dir_); }
  std::string ReadPath(const fs::path& path) {
    // A local array, since these tests look at the result only and leave the form's Flds alone.
    Values values;
    std::string fault;
    // Success has its own word here, so it can't be mistaken for a failure that left the fault
    // empty.
    return ReadApplicationFile(path.c_str(), values, &fault) == 1 ? "ok" : fault;
  }
  fs::path dir_;
};

TEST_F(AppReaderFiles, OnlyARegularFileOfAtMostTheLimitIsRead) {
  std::ofstream(dir_ / "ZBBS.APP", std::ios::binary) << kSound;
  // A relative target is resolved from the link's own folder, so this finds the file in dir_
  // wherever the test runs.
  fs::create_symlink("ZBBS.APP", dir_ / "link.APP");
  fs::create_directory(dir_ / "dir.APP");
  // Nobody ever opens the writing end, so a reader that used a plain blocking open would hang the
  // test here instead of failing it.
  ASSERT_EQ(mkfifo((dir_ / "fifo.APP").c_str(), 0600), 0);
  std::ofstream(dir_ / "big.APP", std::ios::binary) << std::string(kAppFileLimit + 1, 'x');
  std::ofstream(dir_ / "at-limit.APP", std::ios::binary) << std::string(kAppFileLimit, 'x');
  // The results for the missing file and the directory are the system's own error texts; the
  // others are the reader's. /dev/zero never ends, so it has to be turned away by its type and not
  // by reading up to an end.
  struct Case {
    fs::path path;
    std::string result;
  } cases[] = {
      {dir_ / "ZBBS.APP", "ok"},
      {dir_ / "link.APP", "ok"},
      {dir_ / "missing.APP", "No such file or directory"},
      {dir_ / "dir.APP", "Is a directory"},
      // Opened without blocking: no writer is waited for.
      {dir_ / "fifo.APP", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir_ / "big.APP", "larger than 16384 bytes"},
      {dir_ / "at-limit.APP",
       "line 1: expected the title \"ZENTAR-NET APPLICATION\" after 27 blanks"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPath(c.path), c.result) << c.path;
}
