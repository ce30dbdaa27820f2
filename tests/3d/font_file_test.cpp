// Loading font files: byte-exact reads of short and long files, and a font
// that cannot be opened ending the run in the text console.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "3d/global/glib_low.h"
#include "dos/console.h"
#include "dos/exit.h"

namespace {

struct RunEnded {
  int status;
};

[[noreturn]] void ThrowOnExit(int status) { throw RunEnded{status}; }

class FontFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_, TheFont, sizeof TheFont);
    saved_style_ = Font, saved_inverse_ = FontInverse;
  }
  void TearDown() override {
    std::memcpy(TheFont, saved_, sizeof TheFont);
    Font = saved_style_, FontInverse = saved_inverse_;
    dos::set_exit_hook(nullptr);
  }

  static unsigned char* TableBytes() { return reinterpret_cast<unsigned char*>(TheFont); }
  static std::vector<unsigned char> Pattern(size_t n) {
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i % 251 + 1);
    return bytes;
  }
  std::string WriteFile(const std::vector<unsigned char>& bytes) {
    std::string path = ::testing::TempDir() + "/font_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // The console's row 1 without its trailing blanks.
  static std::string ConsoleRow1() {
    std::string row;
    for (int c = 0; c < dos::kConsoleColumns; ++c)
      row += static_cast<char>(dos::console_cells()[c].character);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  // Runs a load that must end the run; the status, or -1 when it returned.
  static int EndingStatus(void (*load)(const char*), const char* name) {
    dos::set_exit_hook(ThrowOnExit);
    try {
      load(name);
    } catch (const RunEnded& ended) {
      return ended.status;
    }
    return -1;
  }

 private:
  TLetter saved_[kFontLetters];
  int16_t saved_style_ = 0, saved_inverse_ = 0;
};

TEST_F(FontFileTest, AShortFileLeavesWhatItDoesNotCover) {
  std::memset(TheFont, 0xEE, sizeof TheFont);
  const std::vector<unsigned char> bytes = Pattern(65 + 10);  // a letter and a cut one
  LoadNewFont(WriteFile(bytes).c_str());
  EXPECT_EQ(Font, 1);
  EXPECT_EQ(std::memcmp(TableBytes(), bytes.data(), bytes.size()), 0);
  for (size_t i = bytes.size(); i < sizeof TheFont; ++i) {
    ASSERT_EQ(TableBytes()[i], 0xEE) << "byte " << i;
  }
}

TEST_F(FontFileTest, ALongFileIsReadToTheHundredthLetter) {
  FontInverse = 0;
  const std::vector<unsigned char> bytes = Pattern(7000);
  LoadFont(WriteFile(bytes).c_str());
  EXPECT_EQ(Font, 0);
  EXPECT_EQ(FontInverse, 0);
  EXPECT_EQ(std::memcmp(TableBytes(), bytes.data(), sizeof TheFont), 0);
}

TEST_F(FontFileTest, AFontThatCannotBeOpenedEndsTheRun) {
  const struct {
    void (*load)(const char*);
    const char* name;
    int16_t style;
    std::string shown;  // row 1 of the console, from column 2
  } cases[] = {
      {LoadNewFont, "NOFONT.DAT", 1, "Can't open font: NOFONT.DAT!"},
      {LoadFont, "NOFONT.DAT", 0, "Cannot open font file: NOFONT.DAT."},
      // The name is text, never a format.
      {LoadNewFont, "%s%n%d.DAT", 1, "Can't open font: %s%n%d.DAT!"},
  };
  for (const auto& c : cases) {
    Font = 7;
    EXPECT_EQ(EndingStatus(c.load, c.name), dos::kExitFatal) << c.shown;
    EXPECT_EQ(Font, c.style) << c.shown;
    EXPECT_EQ(ConsoleRow1(), " " + c.shown);
  }
}

TEST_F(FontFileTest, ALongNameIsCutToTheMessageLine) {
  const std::string name(300, 'N');
  EXPECT_EQ(EndingStatus(LoadNewFont, name.c_str()), dos::kExitFatal);
  // 80 characters of message, of which the red bar shows 79 from column 2.
  std::string message = "Can't open font: ";
  message += name;
  std::string shown = " ";
  shown += message.substr(0, 79);
  EXPECT_EQ(ConsoleRow1(), shown);
}

}  // namespace
