// The dump files.
#include "dos/dumps.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "dos/console.h"
#include "dos/png_image.h"
#include "dos/vga.h"

namespace dos {
namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The file is closed first, so a failed write still releases it; fclose also flushes buffered
  // bytes, so a late disk error shows up here.
  return std::fclose(file) == 0 && ok;
}

std::string TextRows() {
  const Cell* cells = console_cells();
  std::string text;
  for (int row = 0; row < kConsoleRows; ++row) {
    const Cell* line = cells + row * kConsoleColumns;
    // Trailing spaces are trimmed, so a blank row becomes a bare newline and the text still has
    // kConsoleRows lines.
    int end = kConsoleColumns;
    while (end > 0 && line[end - 1].character == ' ') --end;
    for (int column = 0; column < end; ++column) text += static_cast<char>(line[column].character);
    text += '\n';
  }
  return text;
}

std::string AttributeRows() {
  static const char kHex[] = "0123456789ABCDEF";
  const Cell* cells = console_cells();
  std::string text;
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column) {
      uint8_t a = cells[row * kConsoleColumns + column].attribute;
      // High nibble first: attribute 0x1F gives "1F". Nothing is trimmed, so each row is 2 *
      // kConsoleColumns digits.
      text += kHex[a >> 4];
      text += kHex[a & 15];
    }
    text += '\n';
  }
  return text;
}

}  // namespace

bool write_dumps(const std::string& dir) {
  std::filesystem::path base(dir);
  std::error_code ec;
  // The error_code overload reports failure without throwing; if the directory cannot be made, the
  // WriteFile calls below return false.
  std::filesystem::create_directories(base, ec);
  bool ok = WriteFile(base / "text.txt", TextRows());
  // The write stands left of && so that it runs even after an earlier failure; one failed file
  // does not stop the others.
  ok = WriteFile(base / "text.attr", AttributeRows()) && ok;
  ok = WriteFile(base / "cursor.txt",
                 std::to_string(cursor_column()) + " " + std::to_string(cursor_row()) + "\n") &&
       ok;
  std::filesystem::path png = base / "vga.png";
  if (graphics_frame_shown()) {
    ok = write_indexed_png(png.string(), last_graphics_frame(), kVgaWidth, kVgaHeight,
                           dac_entries()) && ok;
  } else {
    std::filesystem::remove(png, ec);  // no graphics frame: no picture of an old run
  }
  return ok;
}

}  // namespace dos
