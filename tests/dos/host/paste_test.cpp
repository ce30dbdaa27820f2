// Typed and pasted text: the plain letters into the keyboard queue, what has
// no plain form said once, and a paste that the field cannot hold said with
// how much was left out.
#include "dos/host/paste.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/keyboard.h"
#include "dos/screen_words.h"
#include "dos/transcript.h"
#include "tests/support/plain_letter_cases.h"

namespace {

std::vector<std::string> g_said;

void Line(const std::string& text) { g_said.push_back(text); }
void Echo(const std::string& characters) { g_said.push_back("echo:" + characters); }
void Note(const std::string& utf8) { g_said.push_back("note:" + utf8); }
const dos::TranscriptSink kRecorded{&Line, &Echo, &Note};

class Typing : public testing::Test {
 protected:
  void SetUp() override {
    g_said.clear();
    dos::clear_key_queue();
    dos::screen_words_clear();
    dos::set_transcript_sink(&kRecorded);
  }
  void TearDown() override {
    dos::set_transcript_sink(nullptr);
    dos::screen_words_clear();
    dos::clear_key_queue();
  }
  static std::string Queue() {
    std::string keys;
    while (dos::key_waiting()) keys += static_cast<char>(dos::getch());
    return keys;
  }
};

TEST_F(Typing, TypedAndPastedTextArePlainLettersAndTheRestIsSaidOnce) {
  for (size_t (*type)(const std::string&) : {&dos::type_input_text, &dos::type_text}) {
    for (const PlainLetterCase& c : kPlainLetterCases) {
      g_said.clear();
      EXPECT_EQ(type(c.given), std::string(c.typed).size()) << c.given;
      EXPECT_EQ(Queue(), c.typed) << c.given;
      const std::vector<std::string> said =
          c.left_out[0] == 0
              ? std::vector<std::string>{}
              : std::vector<std::string>{std::string("note:left out: ") + c.left_out};
      EXPECT_EQ(g_said, said) << c.given;
    }
  }
}

TEST_F(Typing, APasteTheFieldCannotHoldSaysHowMuchWasLeftOut) {
  const struct {
    const char* value;  // in the field already
    const char* pasted;
    size_t cut;
    const char* said;  // null: nothing
  } cases[] = {
      {"", "Zircon", 0, nullptr},
      {"Zirc", "on!!", 0, nullptr},  // just fits
      {"Zirc", "on!!!", 1, "field full, 1 character of the paste left out"},
      {"", "The Zircon Board", 8, "field full, 8 characters of the paste left out"},
      {"Zircon!!", "x", 1, "field full, 1 character of the paste left out"},
  };
  for (const auto& c : cases) {
    g_said.clear();
    dos::screen_words_mark_field(10, 20, 80, 8, 15, c.value, 8, static_cast<int>(strlen(c.value)));
    dos::type_text(c.pasted);
    EXPECT_EQ(dos::last_paste_cut(), c.cut) << c.pasted;
    EXPECT_EQ(g_said,
              c.said == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.said})
        << c.pasted;
    dos::clear_key_queue();
  }
  // Keys already waiting for the field count against its room.
  dos::screen_words_mark_field(10, 20, 80, 8, 15, "", 8, 0);
  dos::type_text("Zircon");
  dos::type_text("Board");
  EXPECT_EQ(dos::last_paste_cut(), 3u);
  // Without a field nothing is cut: the keys go to whatever reads them.
  dos::screen_words_clear();
  dos::type_text("The Zircon Board");
  EXPECT_EQ(dos::last_paste_cut(), 0u);
}

TEST_F(Typing, FieldFullIsSaidOnceForEachFieldEntered) {
  dos::transcript_field_entered(10, 20, 8, "");
  dos::transcript_field_full();
  dos::transcript_field_full();
  dos::transcript_field_entered(10, 40, 8, "Zircon!!");
  dos::transcript_field_full();
  int full = 0;
  for (const std::string& line : g_said) full += line == "field full" ? 1 : 0;
  EXPECT_EQ(full, 2);
}

}  // namespace
