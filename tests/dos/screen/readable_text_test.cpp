// The one rule by which the screen's characters become text people read,
// over all 256 codes, and the readers that follow it: the console as text
// and the screen reader's transcript (the page's live region and mirror
// call the same functions in the browser).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/host/screen_reader.h"
#include "dos/screen/console_text.h"
#include "dos/screen/readable_text.h"
#include "dos/transcript.h"

namespace dos {
namespace {

// The code points of one UTF-8 character (-1 if it is not one).
long OneCharacter(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const size_t want = p[0] < 0x80 ? 1 : p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 0;
  if (n == 0 || n != want) return -1;
  if (want == 1) return p[0];
  long c = p[0] & (0x7F >> want);
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    c = (c << 6) | (p[i] & 0x3F);
  }
  return c;
}

TEST(ReadableText, EveryCodeReadsAsTheGlyphTheScreenShowsOrABlank) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const uint8_t c = static_cast<uint8_t>(code);
    const std::string text = readable_text(std::string(1, static_cast<char>(c)));
    const long read = OneCharacter(text);
    // No control character (C0, DEL, C1) ever reaches a reader.
    EXPECT_GE(read, 0x20);
    EXPECT_FALSE(read == 0x7F || (read >= 0x80 && read < 0xA0));
    EXPECT_EQ(read, static_cast<long>(readable_character(c)));
    if (code == 0 || code == ' ' || code == 0xFF) {
      EXPECT_TRUE(reads_as_blank(c));
      EXPECT_EQ(text, " ");
    } else {
      EXPECT_FALSE(reads_as_blank(c));
      EXPECT_EQ(read, static_cast<long>(cp437_to_unicode(c)));
    }
    if (code > ' ' && code < 0x7F) {
      EXPECT_EQ(text, std::string(1, static_cast<char>(c)));
    }
  }
  EXPECT_EQ(readable_text("\x7f"), "\u2302");  // DEL shows the house
  EXPECT_EQ(readable_text("\x01"), "\u263A");
}

TEST(ReadableText, TheConsoleAsTextAndTheScreenReaderReadEveryCodeAlike) {
  Cell cells[kConsoleRows * kConsoleColumns];
  start_screen_reader_output();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char c = static_cast<char>(code);
    const std::string expected = "a" + readable_text(std::string(1, c)) + "b";
    for (Cell& cell : cells) cell = Cell{' ', 0x07};
    cells[0] = Cell{'a', 0x07};
    cells[1] = Cell{static_cast<uint8_t>(code), 0x07};
    cells[2] = Cell{'b', 0x07};
    EXPECT_EQ(console_text(cells, {TextCharacters::kUtf8, false, false}), expected + "\n");
    testing::internal::CaptureStdout();
    transcript_line(std::string("a") + c + "b");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected + "\n");
  }
  stop_screen_reader_output();
}

}  // namespace
}  // namespace dos
