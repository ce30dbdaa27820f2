// The console font of the text screen: a PSF1 or PSF2 file (gzipped or plain,
// read through zlib) turned into the 256 glyphs of code page 437 in the
// adapter's 9 x 16 cells.
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "dos/cp437.h"
#include "dos/platform/platform.h"
#include "dos/system/regular_file.h"
#include "dos/screen/screen.h"

namespace dos {
namespace {

// Larger files are not console fonts.
constexpr size_t kMaxFontBytes = 4u << 20;
constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeTable = 0x02;
constexpr uint8_t kPsf1ModeSequences = 0x04;
constexpr uint32_t kPsf2FlagTable = 0x01;
constexpr int kPsf2HeaderBytes = 32;
// The glyph columns the adapter takes from a font; the 9th is its own.
constexpr int kFontColumns = 8;

// A font as read: glyph bitmaps and, per glyph, the characters it shows.
struct PsfFont {
  int glyphs = 0, width = 0, height = 0, row_bytes = 0;
  size_t stride = 0;                              // bytes from one glyph to the next
  const uint8_t* bitmaps = nullptr;               // glyphs * stride bytes
  std::vector<std::vector<uint32_t>> characters;  // empty without a table
};

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  // Only a regular file, opened without blocking (a FIFO would hang here).
  const int fd = open_regular_file(path, error);
  if (fd < 0) return false;
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    ::close(fd);
    *error = "cannot read";
    return false;
  }
  uint8_t chunk[16384];
  int n;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) {
    bytes->insert(bytes->end(), chunk, chunk + n);
    if (bytes->size() > kMaxFontBytes) {
      gzclose(file);
      *error = "too large for a console font";
      return false;
    }
  }
  if (n < 0) {
    // zlib's message lives in the stream: copy it before the stream is freed.
    int code = Z_OK;
    const char* message = gzerror(file, &code);
    *error = code == Z_ERRNO ? std::strerror(errno)
                             : (message != nullptr && *message != 0 ? message : "read error");
    gzclose(file);
    return false;
  }
  gzclose(file);
  return true;
}

// PSF1: a 4-byte header, 256 or 512 glyphs 8 wide, then the table of
// little-endian 16-bit characters per glyph, each list ended by 0xFFFF
// (0xFFFE starts the glyph's character sequences, which are not used).
bool ParsePsf1(const std::vector<uint8_t>& b, PsfFont* font, std::string* error) {
  const uint8_t mode = b[2];
  font->glyphs = (mode & kPsf1Mode512) ? 512 : 256;
  font->width = 8;
  font->row_bytes = 1;
  font->height = b[3];
  font->stride = font->height;
  const size_t glyph_bytes = static_cast<size_t>(font->glyphs) * font->height;
  if (font->height == 0 || b.size() < 4 + glyph_bytes) {
    *error = "truncated PSF1 font";
    return false;
  }
  font->bitmaps = b.data() + 4;
  if ((mode & (kPsf1ModeTable | kPsf1ModeSequences)) == 0) return true;
  font->characters.resize(font->glyphs);
  size_t at = 4 + glyph_bytes;
  for (int g = 0; g < font->glyphs && at + 1 < b.size(); ++g) {
    bool in_sequences = false;
    while (at + 1 < b.size()) {
      const uint32_t c = b[at] | (b[at + 1] << 8);
      at += 2;
      if (c == 0xFFFF) break;
      if (c == 0xFFFE)
        in_sequences = true;
      else if (!in_sequences)
        font->characters[g].push_back(c);
    }
  }
  return true;
}

// Decodes one UTF-8 character of a PSF2 table at b[*at]; false at a broken one.
bool TableCharacter(const std::vector<uint8_t>& b, size_t* at, uint32_t* c) {
  const uint8_t lead = b[*at];
  const int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
  if (extra < 0 || *at + extra >= b.size()) return false;
  uint32_t v = extra == 0 ? lead : lead & (0x3Fu >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((b[*at + i] & 0xC0) != 0x80) return false;
    v = (v << 6) | (b[*at + i] & 0x3Fu);
  }
  *at += 1 + extra;
  *c = v;
  return true;
}

// PSF2: a header with sizes, the glyphs, then per glyph its characters in
// UTF-8 ended by 0xFF (0xFE starts the sequences, which are not used).
bool ParsePsf2(const std::vector<uint8_t>& b, PsfFont* font, std::string* error) {
  if (b.size() < kPsf2HeaderBytes) {
    *error = "truncated PSF2 font";
    return false;
  }
  const uint32_t header = Le32(&b[8]), flags = Le32(&b[12]), glyphs = Le32(&b[16]);
  const uint32_t glyph_size = Le32(&b[20]), height = Le32(&b[24]), width = Le32(&b[28]);
  if (glyphs == 0 || glyphs > 65536 || height == 0 || height > 256 || width == 0 || width > 256 ||
      glyph_size < height * ((width + 7) / 8) || header < kPsf2HeaderBytes) {
    *error = "not a usable PSF2 font";
    return false;
  }
  const uint64_t end = header + static_cast<uint64_t>(glyphs) * glyph_size;
  if (end > b.size()) {
    *error = "truncated PSF2 font";
    return false;
  }
  font->glyphs = static_cast<int>(glyphs);
  font->width = static_cast<int>(width);
  font->height = static_cast<int>(height);
  font->row_bytes = static_cast<int>((width + 7) / 8);
  font->stride = glyph_size;
  font->bitmaps = b.data() + header;
  if ((flags & kPsf2FlagTable) == 0) return true;
  font->characters.resize(glyphs);
  size_t at = static_cast<size_t>(end);
  for (uint32_t g = 0; g < glyphs && at < b.size(); ++g) {
    bool in_sequences = false;
    while (at < b.size()) {
      if (b[at] == 0xFF) {
        ++at;
        break;
      }
      if (b[at] == 0xFE) {
        in_sequences = true;
        ++at;
        continue;
      }
      uint32_t c = 0;
      if (!TableCharacter(b, &at, &c)) {
        ++at;
        continue;
      }
      if (!in_sequences) font->characters[g].push_back(c);
    }
  }
  return true;
}

// The glyph that shows this character, or -1.
int GlyphFor(const PsfFont& font, uint32_t character) {
  for (int g = 0; g < font.glyphs; ++g)
    for (uint32_t c : font.characters[g])
      if (c == character) return g;
  return -1;
}

// Glyph g's rows into the 9-column cell: columns 0..7 to bits 8..1.
void CopyGlyph(const PsfFont& font, int g, uint16_t* rows) {
  const int height = font.height < kCellHeight ? font.height : kCellHeight;
  const int columns = font.width < kFontColumns ? font.width : kFontColumns;
  const uint8_t* glyph = font.bitmaps + static_cast<size_t>(g) * font.stride;
  for (int y = 0; y < height; ++y) {
    uint16_t bits = 0;
    for (int x = 0; x < columns; ++x)
      if (glyph[y * font.row_bytes + x / 8] & (0x80 >> (x % 8))) bits |= 1u << (8 - x);
    rows[y] = bits;
  }
}

// The font in BYTES (a PSF1 or PSF2 file) into *font.
bool LoadFont(const std::vector<uint8_t>& bytes, ConsoleFont* font, std::string* error) {
  PsfFont psf;
  bool ok = false;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf2Magic, 4) == 0) {
    ok = ParsePsf2(bytes, &psf, error);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPsf1Magic, 2) == 0) {
    ok = ParsePsf1(bytes, &psf, error);
  } else {
    *error = "not a PSF console font";
  }
  if (!ok) return false;

  std::memset(font, 0, sizeof *font);
  const int fallback = psf.characters.empty() ? -1 : GlyphFor(psf, 0xFFFD);
  for (int code = 0; code < 256; ++code) {
    int g;
    if (psf.characters.empty()) {
      g = code < psf.glyphs ? code : -1;
    } else {
      // Code 0 and the blank show nothing; others their character's glyph.
      const uint32_t c = cp437_to_unicode(static_cast<uint8_t>(code));
      g = c == 0 ? -1 : GlyphFor(psf, c);
      if (g < 0 && c != 0) g = fallback;
    }
    if (g >= 0) CopyGlyph(psf, g, font->rows[code]);
    // The adapter's 9th column: the line-drawing codes carry column 8 on.
    if (code >= 0xC0 && code <= 0xDF)
      for (uint16_t& row : font->rows[code]) row |= (row >> 1) & 1u;
  }
  return true;
}

}  // namespace

bool load_console_font(const std::string& path, ConsoleFont* font, std::string* error) {
  std::vector<uint8_t> bytes;
  errno = 0;
  return ReadWhole(path, &bytes, error) && LoadFont(bytes, font, error);
}

bool load_built_in_console_font(const std::string& name, ConsoleFont* font, std::string* error) {
  std::string carried;
  if (!platform::read_built_in_file(name, kMaxFontBytes, &carried)) {
    *error = "the program carries no " + name;
    return false;
  }
  const std::vector<uint8_t> bytes(carried.begin(), carried.end());
  return LoadFont(bytes, font, error);
}

}  // namespace dos
