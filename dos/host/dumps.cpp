// The dump files.
#include "dos/host/dumps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dos/console.h"
#include "dos/screen/console_text.h"
#include "dos/host/png_image.h"
#include "dos/platform/platform.h"
#include "dos/system/output_file.h"
#include "dos/shown_picture.h"
#include "dos/vga.h"
#include "dos/screen_words.h"

namespace dos {
namespace {

// Each dump file is whole or absent: written beside its name and renamed.
bool WriteFile(const std::string& path, const std::string& text) {
  return write_whole_file(path, [&](std::FILE* file) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  });
}

std::string AttributeRows() {
  static const char kHex[] = "0123456789ABCDEF";
  const Cell* cells = console_cells();
  std::string text;
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column) {
      uint8_t a = cells[row * kConsoleColumns + column].attribute;
      // High four bits first: attribute 0x1F gives '1' from 0x1F >> 4 and 'F' from 0x1F & 15.
      text += kHex[a >> 4];
      text += kHex[a & 15];
    }
    text += '\n';
  }
  return text;
}

// words.txt: the graphics screen's words, top to bottom then left to right,
// one line each, "X Y COLOUR TEXT"; the field being edited starts with ">".
std::string WordLines() {
  std::string text;
  for (const ScreenWord& w : screen_words_in_reading_order()) {
    if (w.kind == WordKind::kField) text += '>';
    text += std::to_string(w.x) + " " + std::to_string(w.y) + " " + std::to_string(w.colour) + " " +
            w.text + "\n";
  }
  return text;
}

// A regular file, or a link (which names no device: a device is what it
// is, not a link to one).
bool IsFileOrLink(const std::string& path) {
  const platform::FileKind itself = platform::file_kind(path, false);
  return itself == platform::FileKind::kRegular ||
         (itself == platform::FileKind::kOther &&
          platform::file_kind(path) != platform::FileKind::kOther);
}

}  // namespace

bool write_dumps(const std::string& dir) {
  // UTF-8 names, made and opened through the platform's own calls.
  const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  platform::make_folders(dir, nullptr);
  int first_error = 0;
  auto note = [&](bool written) {
    if (!written && first_error == 0) first_error = errno != 0 ? errno : EIO;
  };
  errno = 0;
  const ConsoleTextRules text_rules{TextCharacters::kBytes, false, true};
  note(WriteFile(base + "text.txt", console_text(console_cells(), text_rules)));
  note(WriteFile(base + "text.attr", AttributeRows()));
  note(WriteFile(base + "cursor.txt",
                 std::to_string(cursor_column()) + " " + std::to_string(cursor_row()) + "\n"));
  note(WriteFile(base + "words.txt", WordLines()));
  const std::string png = base + "vga.png";
  if (graphics_frame_shown()) {
    // Still in mode 13h the monitor shows the driver's pointer over the
    // frame; back in the text console the frame is kept as it was.
    static uint8_t picture[kVgaBytes];
    if (video_mode() == kModeGraphics) {
      compose_shown_picture(last_graphics_frame(), picture);
    } else {
      std::memcpy(picture, last_graphics_frame(), kVgaBytes);
    }
    note(write_indexed_png(png, picture, kVgaWidth, kVgaHeight, dac_entries()));
  } else if (IsFileOrLink(png)) {
    // No graphics frame: no picture of an old run (a file of that name only).
    platform::remove_file(png.c_str());
  }
  errno = first_error;
  return first_error == 0;
}

}  // namespace dos
