// GLIBLOW: the boxed message, the report of recoverable failures.
#include "3d/global/glib_low.h"
#include "3d/global/keys.h"
#include "3d/global/misc.h"
#include "dos/console.h"
#include "dos/keyboard.h"
#include "dos/screen_words.h"
#include "dos/transcript.h"
#include "dos/vga.h"

namespace {

// The box in the middle of the frame and its two centred lines.
constexpr int16_t kBoxLeft = 64, kBoxTop = 79, kBoxRight = 184, kBoxBottom = 119;
constexpr int16_t kLineCentreX = 124, kFirstLineY = 89, kSecondLineY = 99;
constexpr int16_t kMessageSection = 1;

// While the text console is shown the box in the frame cannot be seen: the
// two lines go on the console too, so the key the message waits for is asked
// for where the user looks.
void ShowOnConsole(const char* Str1, const char* Str2) {
  dos::cprintf(Str1);
  dos::cprintf("\r\n");
  dos::cprintf(Str2);
  dos::cprintf("\r\n");
}

}  // namespace

int16_t Message(const char* Str1, const char* Str2) {
  if (dos::video_mode() != dos::kModeGraphics) ShowOnConsole(Str1, Str2);
  GFillBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kColorBoxFill);
  GBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, kColorWhite);
  dos::screen_words_mark_message_begin();
  DispText(kLineCentreX, kFirstLineY, Str1, kMessageSection, 1, 0);
  DispText(kLineCentreX, kSecondLineY, Str2, kMessageSection, 1, 0);
  dos::screen_words_mark_message_end();
  GCopyBuf(0, kFrameBytes);
  // On the console the lines were said as they were written.
  if (dos::video_mode() == dos::kModeGraphics) {
    dos::transcript_line(Str1);
    dos::transcript_line(Str2);
  }
  int key = dos::getch();
  if (key == 0) {
    dos::getch();  // the scan code of an extended key
    return 0;
  }
  return key == kKeyEnter ? 1 : 0;
}
