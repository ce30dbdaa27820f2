// Fuzz target: the window's and the page's console font (--font PSF). The
// input is read as a PSF file as it is and gzipped, and a font that loads
// draws a text screen holding every code with the cursor and blinking on,
// so that every glyph the reader made is used.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos/screen/screen.h"

namespace {

// A scratch file of this process, written anew for each input.
std::string ScratchPath(const char* suffix) {
  return std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
         "/zentar-fuzz-font-" + std::to_string(getpid()) + suffix;
}

bool WritePlain(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

bool WriteGzipped(const std::string& path, const uint8_t* data, size_t size) {
  gzFile f = gzopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = size == 0 || gzwrite(f, data, static_cast<unsigned>(size)) > 0;
  return gzclose(f) == Z_OK && ok;
}

void DrawEveryCode(const dos::ConsoleFont& font) {
  static dos::Cell cells[dos::kConsoleRows * dos::kConsoleColumns];
  static std::vector<uint32_t> pixels(dos::kTextWidth * dos::kTextHeight);
  for (int i = 0; i < dos::kConsoleRows * dos::kConsoleColumns; ++i)
    cells[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7)};
  dos::draw_text_screen(cells, font, {40, 12, true, true}, pixels.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string plain = ScratchPath(".psf"), gzipped = ScratchPath(".psf.gz");
  for (const bool gzip : {false, true}) {
    const std::string& path = gzip ? gzipped : plain;
    if (!(gzip ? WriteGzipped(path, data, size) : WritePlain(path, data, size))) std::abort();
    dos::ConsoleFont font;
    std::string error;
    if (dos::load_console_font(path, &font, &error))
      DrawEveryCode(font);
    else if (error.empty())
      std::abort();  // a refusal always says why
  }
  return 0;
}
