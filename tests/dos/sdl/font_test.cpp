// The console font: PSF1 and PSF2, gzipped or plain, looked up through code
// page 437, cut into the adapter's 9 x 16 cells.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/sdl/window_parts.h"
#include "tests/support/missing_tool.h"
#include "tests/support/files.h"

namespace dos {
namespace {

class FontFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = ScratchDir("font").string(); }
  void TearDown() override { RemoveFolder(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes, bool gzip) {
    const std::string path = dir_ + "/" + name;
    if (gzip) {
      gzFile f = gzopen(path.c_str(), "wb");
      gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size()));
      gzclose(f);
    } else {
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }

  std::string dir_;
};

// 256 glyphs of height rows; glyph g has every row = g.
std::vector<uint8_t> Psf1(uint8_t mode, int height) {
  std::vector<uint8_t> b = {0x36, 0x04, mode, static_cast<uint8_t>(height)};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < height; ++r) b.push_back(static_cast<uint8_t>(g));
  return b;
}

void Put16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF1 table: glyph 0x41 shows the horizontal line, 0x42 shows 'A' (with a
// sequence after it), 0x3F the replacement character; others nothing.
void AppendPsf1Table(std::vector<uint8_t>* b) {
  for (int g = 0; g < 256; ++g) {
    if (g == 0x41) Put16(b, 0x2500);
    if (g == 0x42) {
      Put16(b, 'A');
      Put16(b, 0xFFFE);
      Put16(b, 0x2500);  // a sequence: not the line's glyph
      Put16(b, 0x0301);
    }
    if (g == 0x3F) Put16(b, 0xFFFD);
    Put16(b, 0xFFFF);
  }
}

uint16_t Cell9(uint8_t glyph_row) { return static_cast<uint16_t>(glyph_row << 1); }

TEST_F(FontFile, Psf1WithTableLooksCharactersUp) {
  std::vector<uint8_t> b = Psf1(0x02, 16);
  AppendPsf1Table(&b);
  for (bool gzip : {false, true}) {
    ConsoleFont font;
    std::string error;
    ASSERT_TRUE(load_console_font(Write(gzip ? "t.psf.gz" : "t.psf", b, gzip), &font, &error))
        << error;
    EXPECT_EQ(font.rows[static_cast<uint8_t>('A')][0], Cell9(0x42)) << "gzip " << gzip;
    // 0xC4 is a line-drawing code: column 8 (bit 1) carries on into the 9th.
    EXPECT_EQ(font.rows[0xC4][5], Cell9(0x41) | 1);
    // Without a glyph of its own: the replacement glyph; code 0 stays blank.
    EXPECT_EQ(font.rows[static_cast<uint8_t>('Z')][0], Cell9(0x3F));
    EXPECT_EQ(font.rows[0][0], 0);
  }
}

TEST_F(FontFile, NinthColumnOnlyForLineDrawingCodes) {
  // No table: glyph order is code page 437; every glyph's last column lit.
  std::vector<uint8_t> b = {0x36, 0x04, 0x00, 16};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 16; ++r) b.push_back(0x01);
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(load_console_font(Write("n.psf", b, false), &font, &error)) << error;
  for (int code : {0xBF, 0xC0, 0xDF, 0xE0, int{'A'}}) {
    const bool line_drawing = code >= 0xC0 && code <= 0xDF;
    EXPECT_EQ(font.rows[code][3], line_drawing ? 0x3 : 0x2) << code;
  }
}

TEST_F(FontFile, Psf2WideAndTallIsCutToTheCell) {
  // 4 glyphs, 10 wide (2 bytes a row), 18 high, with a UTF-8 table.
  std::vector<uint8_t> b = {0x72, 0xB5, 0x4A, 0x86};
  Put32(&b, 0);   // version
  Put32(&b, 32);  // header size
  Put32(&b, 1);   // has a table
  Put32(&b, 4);   // glyphs
  Put32(&b, 36);  // bytes a glyph
  Put32(&b, 18);  // height
  Put32(&b, 10);  // width
  for (int g = 0; g < 4; ++g)
    for (int r = 0; r < 18; ++r) {
      b.push_back(r == 15 ? 0xFF : static_cast<uint8_t>(0x80 >> g));
      b.push_back(0xC0);  // columns 9 and 10: beyond the cell
    }
  const std::vector<std::vector<uint8_t>> table = {
      {'A', 0xFF}, {0xE2, 0x94, 0x80, 0xFF}, {0xFE, 'B', 0xFF}, {0xC3, 0xA9, 0xFF}};
  for (const auto& t : table) b.insert(b.end(), t.begin(), t.end());
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(load_console_font(Write("w.psf", b, true), &font, &error)) << error;
  EXPECT_EQ(font.rows[static_cast<uint8_t>('A')][0], 0x100);  // glyph 0: column 0
  EXPECT_EQ(font.rows[0xC4][0], 0x080);  // glyph 1: column 1, no 9th column from the font
  EXPECT_EQ(font.rows[0x82][0], 0x020);  // glyph 3: e acute
  EXPECT_EQ(font.rows[static_cast<uint8_t>('B')][0], 0);       // only a sequence starts with B
  EXPECT_EQ(font.rows[static_cast<uint8_t>('A')][15], 0x1FE);  // row 16 kept; rows 17 and 18 cut
}

TEST_F(FontFile, UnreadableFontsSayWhy) {
  std::vector<uint8_t> truncated = Psf1(0x00, 16);
  truncated.resize(1000);
  std::vector<uint8_t> bad_psf2 = {0x72, 0xB5, 0x4A, 0x86};
  bad_psf2.resize(32, 0);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"text.psf", {'h', 'e', 'l', 'l', 'o'}},
               {"empty.psf", {}},
               {"short.psf", truncated},
               {"zero.psf", bad_psf2}};
  for (const auto& c : cases) {
    ConsoleFont font;
    std::string error;
    EXPECT_FALSE(load_console_font(Write(c.name, c.bytes, false), &font, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  ConsoleFont font;
  std::string error;
  EXPECT_FALSE(load_console_font(dir_ + "/missing.psf.gz", &font, &error));
  EXPECT_FALSE(error.empty());
}

// Each reason is one clean line of text (a reason read from freed memory, as
// zlib's message once was, shows as garbage or trips the sanitizer).
TEST_F(FontFile, DirectoriesFifosAndDamagedDataSayWhyCleanly) {
  std::vector<uint8_t> gzipped;
  {
    const std::string plain = Write("plain.psf.gz", Psf1(0x00, 16), true);
    std::FILE* f = std::fopen(plain.c_str(), "rb");
    for (int c; (c = std::fgetc(f)) != EOF;) gzipped.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  std::vector<uint8_t> damaged = gzipped;
  for (size_t i = 12; i < damaged.size() - 8; i += 3) damaged[i] ^= 0x5A;
  const std::string fifo = dir_ + "/fifo.psf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;  // "" any clean reason
  } cases[] = {{dir_, "Is a directory"},
               {fifo, "not a regular file"},
               {"/dev/zero", "not a regular file"},
               {Write("damaged.psf.gz", damaged, false), ""}};
  for (const auto& c : cases) {
    ConsoleFont font;
    std::string error;
    EXPECT_FALSE(load_console_font(c.path, &font, &error)) << c.path;
    ASSERT_FALSE(error.empty()) << c.path;
    for (char ch : error) EXPECT_TRUE(ch >= 32 && ch < 127) << c.path << ": " << error;
    if (*c.reason != 0) {
      EXPECT_EQ(error, c.reason) << c.path;
    }
  }
}

TEST(ConsoleFont, DefaultFontHasTheCodePage) {
  if (access(kDefaultFontPath, R_OK) != 0) ZENTAR_SKIP_WITHOUT_TOOL() << "no " << kDefaultFontPath;
  ConsoleFont font;
  std::string error;
  ASSERT_TRUE(load_console_font(kDefaultFontPath, &font, &error)) << error;
  auto lit = [&](int code) {
    int n = 0;
    for (uint16_t row : font.rows[code]) n += __builtin_popcount(row);
    return n;
  };
  EXPECT_EQ(lit(' '), 0);
  for (int code : {65, 122, 48, 0xC4, 0xB3, 0xDB, 0xC9, 0x82}) EXPECT_GT(lit(code), 0) << code;
  // The full block fills its 9 columns, as line drawing does.
  EXPECT_EQ(font.rows[0xDB][8], 0x1FF);
  // A letter's 9th column is blank.
  for (uint16_t row : font.rows[static_cast<uint8_t>('M')]) EXPECT_EQ(row & 1, 0);
}

}  // namespace
}  // namespace dos
