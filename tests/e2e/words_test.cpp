// The screen's words in the dumps (words.txt): what the form shows as text,
// the field being edited marked, a message's words gone once it is taken down.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

// Past "Hit any key...", a key later that skips the intro.
struct Word {
  bool field;
  int x, y, colour;
  std::string text;
};

std::vector<Word> Words(const ProgramRun& run) {
  std::vector<Word> words;
  std::istringstream lines(ReadFile(run.dump() / "words.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    Word w{};
    w.field = !line.empty() && line[0] == '>';
    std::istringstream fields(line.substr(w.field ? 1 : 0));
    fields >> w.x >> w.y >> w.colour;
    fields.get();  // the blank before the text
    std::getline(fields, w.text);
    words.push_back(w);
  }
  return words;
}

const Word* Find(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words) {
    if (w.text == text) return &w;
  }
  return nullptr;
}

TEST(Words, AfterThreeFieldsTheDumpListsLabelsValuesTheHelpLineAndTheField) {
  ProgramRun run = RunZentar({"--keys", kToForm + "{Bksp}Zircon{Enter}Salem{Enter}Owl{Enter}Al"},
                             ScratchDir("words_three_fields"));
  std::vector<Word> words = Words(run);
  for (const char* text : {"BBS Name:", "City, State:", "SysOp's Handle:", "Real Name:", "Zircon",
                           "Salem", "Owl", "What's your real name?"}) {
    EXPECT_NE(Find(words, text), nullptr) << text;
  }
  const Word* field = Find(words, "Al");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->field);
  int fields = 0;
  for (const Word& w : words) fields += w.field ? 1 : 0;
  EXPECT_EQ(fields, 1);
  // Top to bottom, then left to right: each label before its value.
  for (size_t i = 1; i < words.size(); ++i) {
    EXPECT_TRUE(words[i - 1].y < words[i].y ||
                (words[i - 1].y == words[i].y && words[i - 1].x < words[i].x))
        << words[i].text;
  }
  EXPECT_EQ(Find(words, "BBS Name:")->y, Find(words, "Zircon")->y);
  EXPECT_LT(Find(words, "BBS Name:")->x, Find(words, "Zircon")->x);
}

std::string DownToTheEnd() { return kToForm + Repeat("{Down}", kFormFields); }

TEST(Words, TheAcronymsMessageIsListedWhileUpAndGoneOnceTakenDown) {
  ProgramRun up = RunZentar({"--keys", DownToTheEnd()}, ScratchDir("words_message_up"));
  std::vector<Word> words = Words(up);
  EXPECT_NE(Find(words, "You need to enter a BBS acronym."), nullptr);
  EXPECT_EQ(Find(words, "Enter the names and area codes of the best boards you're on."), nullptr);

  ProgramRun down =
      RunZentar({"--keys", DownToTheEnd() + "{Up}"}, ScratchDir("words_message_down"));
  words = Words(down);
  EXPECT_EQ(Find(words, "You need to enter a BBS acronym."), nullptr);
  EXPECT_NE(Find(words, "Enter the names and area codes of the best boards you're on."), nullptr);
  EXPECT_NE(Find(words, "Board #3/Area Code:"), nullptr);
}

TEST(Words, TheTextConsoleHasNoGraphicsWords) {
  ProgramRun run = RunZentar({"--keys", ""}, ScratchDir("words_console"));
  EXPECT_EQ(ReadFile(run.dump() / "words.txt"), "");
}

// --help's line for --dump names every file a dump holds, words.txt too.
TEST(Words, TheHelpNamesEveryFileOfTheDump) {
  ProgramRun run = RunZentar({"--keys", kToForm}, ScratchDir("words_help"));
  ProgramRun help = RunZentar({"--help"}, ScratchDir("words_help_text"));
  const size_t at = help.out.find("  --dump DIR");
  ASSERT_NE(at, std::string::npos) << help.out;
  const std::string line = help.out.substr(at, help.out.find('\n', at) - at);
  for (const std::string& name : Entries(run.dump()))
    EXPECT_NE(line.find(name), std::string::npos) << name << " is not in: " << line;
}

// Headless, --screen-reader makes the transcript the output: the golden form
// as lines, each said once (the farewell is not printed again after it).
TEST(Words, HeadlessTheTranscriptIsTheOutputAndTheFarewellIsSaidOnce) {
  ProgramRun run = RunZentar({"--screen-reader", "--keys", kToForm + GoldenFormKeys() + "y"},
                             ScratchDir("words_transcript"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  for (const char* line : {"Hit any key...\n", "BBS Acronym: field 15 of 25, 8 characters, empty.",
                           "\nzbbs\n", "Are ya sure you're done (Y/N)?\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  const std::string farewell = "Well, what'd ya think?";
  const size_t first = run.out.find(farewell);
  ASSERT_NE(first, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(farewell, first + 1), std::string::npos) << run.out;
}

// The credits wait for a key, where even Esc starts the form: the transcript
// says so after them, once, before the form's own line.
TEST(Words, TheTranscriptSaysAfterTheCreditsThatAnyKeyStartsTheForm) {
  ProgramRun run =
      RunZentar({"--machine", "486", "--screen-reader", "--keys", "x{wait 60000}{Esc}"},
                ScratchDir("words_credits"));
  const size_t credits = run.out.find("Program coding: Pelkin\n");
  ASSERT_NE(credits, std::string::npos) << run.out;
  const std::string hint = "Program coding: Pelkin\nAny key starts the application form.\n";
  EXPECT_EQ(run.out.find(hint), credits) << run.out;
  EXPECT_NE(run.out.find("The application form, 25 fields", credits), std::string::npos) << run.out;
  const size_t hint_at = run.out.find("Any key starts");
  EXPECT_EQ(run.out.find("Any key starts", hint_at + 1), std::string::npos) << run.out;
}

// Without a coprocessor no intro plays: the screen shows the title alone
// until a key, and the transcript says that, not that an intro is playing.
TEST(Words, WithoutTheIntroTheTranscriptSaysTheTitleWaitsForAKey) {
  ProgramRun run =
      RunZentar({"--machine", "386sx", "--screen-reader", "--keys", "x{wait 1000}{Esc}"},
                ScratchDir("words_no_intro"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("intro is playing"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Hit any key...\nZENTAR-NET, without the 3D intro: any key goes on to the "
                         "application form, Esc leaves.\n"),
            std::string::npos)
      << run.out;
}

// Typing past a field's length: "field full" once for each field entered,
// however many keys are dropped.
TEST(Words, AFullFieldIsSaidOnceEachTimeTheFieldIsEntered) {
  const std::string past_full(40, 'z');
  ProgramRun run = RunZentar(
      {"--screen-reader", "--keys", kToForm + past_full + "{Down}{Up}" + past_full + "{Esc}"},
      ScratchDir("words_field_full"));
  EXPECT_EQ(run.status, 0) << run.err;
  size_t said = 0;
  for (size_t at = run.out.find("\nfield full\n"); at != std::string::npos;
       at = run.out.find("\nfield full\n", at + 1))
    ++said;
  EXPECT_EQ(said, 2u) << run.out;
}

}  // namespace
