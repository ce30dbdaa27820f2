// The shipped FONTLOW.DAT: its layout, its dot values against the text
// sections of the shipped palette, and every text the program draws fitting
// where it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "3d/global/glib_low.h"
#include "tests/support/files.h"

namespace {

const std::string kFontPath = std::string(ZENTAR_DATA_DIR) + "/FONTLOW.DAT";
const std::string kPalettePath = std::string(ZENTAR_DATA_DIR) + "/PALETTE.DAT";
constexpr int kShippedLetters = 95;  // codes 33 to 127
constexpr int kTextSections[] = {1, 2, 3, 4};

std::vector<unsigned char> ReadAll(const std::string& path) {
  const std::string bytes = ReadFile(path);
  return {bytes.begin(), bytes.end()};
}

int16_t Le16(const std::vector<unsigned char>& bytes, size_t at) {
  return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
}

class ShippedFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_, TheFont, sizeof TheFont);
    saved_style_ = Font;
    std::memset(TheFont, 0, sizeof TheFont);
    LoadNewFont(kFontPath.c_str());
  }
  void TearDown() override {
    std::memcpy(TheFont, saved_, sizeof TheFont);
    Font = saved_style_;
  }

 private:
  TLetter saved_[kFontLetters];
  int16_t saved_style_ = 0;
};

TEST_F(ShippedFontTest, HoldsNinetyFiveShadedGlyphs) {
  EXPECT_EQ(ReadAll(kFontPath).size(), static_cast<size_t>(kShippedLetters * 65));
  int deepest = 0;
  for (int k = 0; k < kFontLetters; ++k) {
    const TLetter& letter = TheFont[k];
    bool inked = false;
    for (int c = 0; c < 8; ++c) {
      for (int r = 0; r < 8; ++r) {
        int d = letter.Dots[c][r];
        ASSERT_LE(d, 7) << "letter " << k;
        if (d == 0) continue;
        ASSERT_LT(c, letter.Size) << "a dot beyond the width of letter " << k;
        inked = true;
        if (d > deepest) deepest = d;
      }
    }
    if (k < kShippedLetters) {
      EXPECT_GE(letter.Size, 1) << "letter " << k;
      EXPECT_LE(letter.Size, 8) << "letter " << k;
      EXPECT_TRUE(inked) << "letter " << k << " draws nothing";
    } else {
      EXPECT_EQ(letter.Size, 0) << "letter " << k << " is not selected by any character";
    }
  }
  // Shaded and inverse dots stay inside each text section of the palette.
  const std::vector<unsigned char> palette = ReadAll(kPalettePath);
  ASSERT_EQ(palette.size(), static_cast<size_t>(kPaletteFileBytes));
  for (int s : kTextSections) {
    const int first = Le16(palette, 770 + 2 * s);
    const int last = first + 8 * Le16(palette, 834 + 2 * s) - 1;
    EXPECT_LE(first + 4 * deepest, last) << "section " << s;
    EXPECT_GE(last - 4 * deepest, first) << "section " << s;
    EXPECT_LE(last, 255) << "section " << s;
  }
}

// Where a text is drawn: its anchor, its placement and the columns its dots
// may take.
struct Placed {
  std::string text;
  int x, justify;  // 0 from x, 1 centred on x
  int min_x, max_x;
};

// The first and last column a text's dots may reach.
void ExpectFits(const Placed& p) {
  const int width = CalcWidth(p.text.c_str());
  ASSERT_LT(static_cast<int>(p.text.size()), kTextLimit) << p.text;
  const int left = p.justify == 1 ? p.x - width / 2 : p.x;
  const int right = left + width - 2;  // the last glyph column
  EXPECT_GE(left, p.min_x) << '"' << p.text << '"';
  EXPECT_LE(right, p.max_x) << '"' << p.text << "\" is " << width << " wide";
}

TEST_F(ShippedFontTest, EveryTextOfTheProgramFitsWhereItIsDrawn) {
  // The form: label, help line, length, and a typical value.
  const struct {
    const char* label;
    const char* help;
    int length;
    const char* value;
  } fields[] = {
      {"BBS Name", "What's the name of your BBS?", 30, "The Midnight Lighthouse BBS"},
      {"City, State", "What's the location of your BBS (city, state)?", 30,
       "Springfield Heights, Illinois"},
      {"SysOp's Handle", "What's your handle?", 30, "Captain Moonbeam"},
      {"Real Name", "What's your real name?", 30, "Jonathan Q. Wellington III"},
      {"Voice Phone Number", "What's your voice phone number?", 12, "555-555-0123"},
      {"Number of Nodes", "How many nodes does your BBS have?", 2, "16"},
      {"Ringdown Installed", "Do you have a ringdown installed (YES/NO)?", 3, "YES"},
      {"BBS Phone Number", "What's the BBS phone number?", 12, "555-555-0199"},
      {"BBS Software/Version", "What BBS software and version are your using?", 30,
       "Quillboard 4.20 Multi-Line"},
      {"Mailer Software/Ver.", "What mailer software and version are you using?", 30,
       "Relaymail 1.60 Plus Edition"},
      {"HD Storage Size", "What's your hard-disk storage size?", 20, "2 x 340 MB SCSI"},
      {"Board Affiliations", "What affiliations does your BBS have?", 30,
       "ZENTAR-NET, MetroLink, WarpNet"},
      {"Your Time Zone", "What time zone are you in?", 10, "EST GMT-5"},
      {"Other Nets Carried", "What other nets do you carry?", 30, "MetroLink, ArtNet, CodeWeb"},
      {"BBS Acronym", "Enter an acronym for your BBS.", 8, "MIDLIGHT"},
      {"Best Time to Call", "What's the best time to call you voice?", 30,
       "Weekdays 6 PM to 11 PM EST"},
      {"Modem Operate 24 Hrs.", "Does you modem operate 24 hours a day (YES/NO)?", 3, "YES"},
      {"Make/Model of Modem", "What's the make and model of your modem?", 30,
       "Halvard 14.4 Dual Standard"},
      {"Modem Protocols", "What protocols does your modem support?", 30,
       "V.32bis, V.42bis, HST, MNP 5"},
      {"Reference #1", "Enter SysOps or users who will vouch for you.", 30,
       "Ravelock, SysOp of The Keep"},
      {"Reference #2", "Enter SysOps or users who will vouch for you.", 30,
       "Jay Kowalski, user of Quorvale"},
      {"Reference #3", "Enter SysOps or users who will vouch for you.", 30,
       "Wandering Wizard of Oakmont"},
      {"Board #1/Area Code", "Enter the names and area codes of the best boards you're on.", 30,
       "Quorvale HQ / 212"},
      {"Board #2/Area Code", "Enter the names and area codes of the best boards you're on.", 30,
       "The Keep / 718"},
      {"Board #3/Area Code", "Enter the names and area codes of the best boards you're on.", 30,
       "Starlight Express BBS / 516"},
  };
  constexpr int kLabelX = 19, kValueGap = 24, kScreenRight = 319;
  constexpr int kFieldMargin = 3;  // the editor's field box reaches 3 behind the text
  int widest = 5;                  // the advance of the widest character, a blank's at least
  for (int k = 0; k < kShippedLetters; ++k) widest = std::max(widest, TheFont[k].Size + 1);
  for (const auto& f : fields) {
    // A value of the widest characters, at its full length, still leaves its
    // field box and cursor on the row.
    const int value_x = CalcWidth(f.label) + kValueGap;
    EXPECT_LE(value_x + f.length * widest + kFieldMargin, kScreenRight) << f.label;

    ASSERT_LE(static_cast<int>(std::strlen(f.value)), f.length) << f.value;
    const std::string label = std::string(f.label) + ":";
    ExpectFits({label, kLabelX, 0, 0, value_x - 2});  // a gap before the value
    ExpectFits({f.value, value_x, 0, value_x, kScreenRight});
    // The help line, centred on (159, 193), at most 318 wide.
    EXPECT_LE(CalcWidth(f.help), 318) << f.help;
    ExpectFits({f.help, 159, 1, 0, kScreenRight});
  }

  const Placed others[] = {
      // The form's messages in place of the help line, and the network's name.
      {"You need to enter a BBS acronym.", 159, 1, 0, kScreenRight},
      {"Are ya sure you're done (Y/N)?", 159, 1, 0, kScreenRight},
      {"ZENTAR-NET", 159, 1, 0, kScreenRight},
      // The credits.
      {"Headquarters: Quorvale", 20, 0, 20, kScreenRight},
      {"Net Sponser: Ravelock", 20, 0, 20, kScreenRight},
      {"Program coding: Pelkin", 20, 0, 20, kScreenRight},
  };
  for (const Placed& p : others) ExpectFits(p);

  // The buffer layer's messages, centred on 124 inside the box 64..184.
  const char* const messages[] = {
      "InitBuf failed:",   "AllocBufType failed:", "FreeBufType failed:", "AllocBuf failed:",
      "FreeBuf failed:",   "AddBufVal failed:",    "DelBufVal failed:",   "SetBufVal failed:",
      "GetBufVal failed:", "can't allocate!",      "too many buf types!", "value size = 0!",
      "buf type full!",    "buf type empty!",      "type out of range!",  "too many buffers!",
      "no buffers!",       "no buffer values!",    "value out of range!",
  };
  for (const char* m : messages) ExpectFits({m, 124, 1, 65, 183});
}

}  // namespace
