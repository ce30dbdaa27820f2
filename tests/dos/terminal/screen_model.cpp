// A sixel and kitty terminal's screen, read from the bytes sent.
#include "tests/dos/terminal/screen_model.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "tests/dos/terminal/sixel_reader.h"

namespace {

// Turns the bytes sent into the pixels a test compares with the expected picture. Feed cuts whole
// escape sequences out of a buffer; cursor moves, clears and the register mode act at once, while
// image strings go through Sequence to Sixel or Kitty, which place them at the cursor. Sixel
// pixels lie in one flat canvas, kitty images in a list of placements over it, and Pixels puts the
// two together on request. The expected side runs memory and palette through the same percent
// rounding. Colours are 0xRRGGBB, so this value, with its top byte set, can't equal a drawn one.
constexpr uint32_t kNothing = 0xFF000000;
// A sixel colour register no image has defined.
constexpr uint32_t kUndefined = 0xFE000000;

uint32_t Rgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}
// Rounds to the nearest 8-bit level and clamps first: 50 gives (12750 + 50) / 100 = 128.
uint32_t FromPercent(int p) {
  return static_cast<uint32_t>((std::clamp(p, 0, 100) * 255 + 50) / 100);
}

// "a=T,s=10" as keys and values.
std::string Key(const std::string& keys, const std::string& name) {
  // Walks the comma-separated pairs and returns the first whose text starts with the name and "=",
  // so "a" never matches a longer key. The last pair has no comma, hence the min with the size. A
  // missing key gives "".
  size_t at = 0;
  while (at < keys.size()) {
    const size_t end = std::min(keys.find(',', at), keys.size());
    const std::string pair = keys.substr(at, end - at);
    if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
    at = end + 1;
  }
  return "";
}
int Number(const std::string& keys, const std::string& name) {
  // A missing key reads as 0, because atoi of "" is 0; callers can't tell it from an explicit 0.
  return std::atoi(Key(keys, name).c_str());
}

uint32_t BigEndian(const std::string& d, size_t at) {
  // Each byte goes through uint8_t first, or one of 0x80 and above would be sign-extended and
  // spoil the higher bits. Four bytes must be there from at on.
  return (static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 8) |
         static_cast<uint8_t>(d[at + 3]);
}

}  // namespace

std::string FromBase64(const std::string& text) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    // Each digit pushes six bits in at the bottom; a byte is taken off the top as soon as eight
    // are waiting. Old bits may stay above in v, as the mask on output drops them. "TWFu" gives 24
    // bits, the three bytes "Man".
    v = (v << 6) | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) bits -= 8, out += static_cast<char>((v >> bits) & 0xFF);
  }
  return out;
}

// Checks the chunks, inflates the joined image data, then undoes the row filters and looks up the
// palette. Width and height are set only on success, but rgb may already be partly filled when a
// bad filter or palette index makes it fail.
bool DecodePng(const std::string& png, int* width, int* height, std::vector<uint32_t>* rgb) {
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::string idat, palette;
  int w = 0, h = 0;
  // A chunk is a 4-byte length, a 4-byte type, n bytes of data and a 4-byte CRC, so 12 + n bytes
  // in all.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t n = BigEndian(png, at);
    if (at + 12 + n > png.size()) return false;
    const std::string type = png.substr(at + 4, 4), data = png.substr(at + 8, n);
    // The CRC covers the type and the data but not the length, so it is run over the type first
    // and carried on over the data.
    const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4),
                            reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(n));
    if (crc != BigEndian(png, at + 8 + n)) return false;
    if (type == "IHDR") {
      // The length is tested first so that data[8] and data[9] exist. They are the bit depth and
      // the colour type, 3 being indexed.
      if (n != 13 || data[8] != 8 || data[9] != 3) return false;
      w = static_cast<int>(BigEndian(data, 0)), h = static_cast<int>(BigEndian(data, 4));
    } else if (type == "PLTE") {
      palette = data;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several chunks; it inflates only when they are
      // joined in order.
      idat += data;
    }
    at += 12 + n;
  }
  const size_t row = static_cast<size_t>(w) + 1;
  std::vector<uint8_t> raw(row * h + 1);
  uLongf n = raw.size();
  // The data must inflate to exactly one filter byte and w indices a row: 320 x 200 needs 321 *
  // 200 = 64200 bytes. Without an IHDR both sizes are still 0 and it fails here.
  if (w <= 0 || h <= 0 ||
      uncompress(raw.data(), &n, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
          Z_OK ||
      n != row * h)
    return false;
  // The row above the first counts as zeros.
  std::vector<uint8_t> above(static_cast<size_t>(w), 0);
  rgb->assign(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t filter = raw[y * row];
    uint8_t* line = raw.data() + y * row + 1;
    for (int x = 0; x < w; ++x) {
      // The neighbours left, above and above left, all already unfiltered: line is rewritten in
      // place from left to right, and above holds the finished previous row.
      const int a = x > 0 ? line[x - 1] : 0, b = above[x], c = x > 0 ? above[x - 1] : 0;
      int add = 0;
      if (filter == 1)
        add = a;
      else if (filter == 2)
        add = b;
      else if (filter == 3)
        add = (a + b) / 2;
      else if (filter == 4) {
        // The Paeth filter takes the neighbour nearest to a + b - c, ties going to a, then b. With
        // a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is added.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter != 0) {
        return false;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 10 gives 4.
      line[x] = static_cast<uint8_t>(line[x] + add);
      const size_t k = static_cast<size_t>(line[x]) * 3;
      if (k + 2 >= palette.size()) return false;
      (*rgb)[static_cast<size_t>(y) * w + x] =
          Rgb(static_cast<uint8_t>(palette[k]), static_cast<uint8_t>(palette[k + 1]),
              static_cast<uint8_t>(palette[k + 2]));
    }
    std::copy(line, line + w, above.begin());
  }
  *width = w, *height = h;
  return true;
}

uint32_t ShownColour(uint32_t rgb, bool sixel) {
  if (!sixel) return rgb;
  // Sixel carries whole percents, so a level goes to percent and back and may shift: 85 becomes 33
  // percent, which shows as 84. Comparing with the unrounded colour would fail.
  auto shown = [](uint32_t v) { return FromPercent(static_cast<int>((v * 100 + 127) / 255)); };
  return (shown((rgb >> 16) & 255) << 16) | (shown((rgb >> 8) & 255) << 8) | shown(rgb & 255);
}

uint32_t ShownColour(const dos::DacEntry& d, bool sixel) {
  return ShownColour(
      Rgb(dos::dac_to_8bit(d.red), dos::dac_to_8bit(d.green), dos::dac_to_8bit(d.blue)), sixel);
}

namespace {

template <typename ColourAt>
std::vector<uint32_t> Scaled(const dos::terminal::CellArea& area, int cell_w, int cell_h,
                             ColourAt colour_at) {
  // Each screen pixel takes the source pixel its position falls on, rounded down: in an area 1000
  // pixels wide, x = 500 reads column 500 * 320 / 1000 = 160. colour_at gets an index into 320 x
  // 200 entries, from 0 to 63999.
  const int w = area.columns * cell_w, h = area.rows * cell_h;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y) * w + x] =
          colour_at(static_cast<int>(static_cast<long>(y) * 200 / h) * 320 +
                    static_cast<int>(static_cast<long>(x) * 320 / w));
  return pixels;
}

}  // namespace

std::vector<uint32_t> ExpectedPixels(const uint8_t* memory, const dos::DacEntry* dac,
                                     const dos::terminal::CellArea& area, int cell_w, int cell_h,
                                     bool sixel) {
  // The 256 colours are worked out once, as every pixel is only an index into them.
  uint32_t shown[256];
  for (int i = 0; i < 256; ++i) shown[i] = ShownColour(dac[i], sixel);
  return Scaled(area, cell_w, cell_h, [&](int i) { return shown[memory[i]]; });
}

std::vector<uint32_t> ExpectedPixels(const std::vector<uint32_t>& picture,
                                     const dos::terminal::CellArea& area, int cell_w, int cell_h,
                                     bool sixel) {
  return Scaled(area, cell_w, cell_h, [&](int i) { return ShownColour(picture[i], sixel); });
}

// sixel_register_ takes its size from sixel_, which works because the class declares sixel_ first.
ScreenModel::ScreenModel(int columns, int rows, int cell_w, int cell_h, bool shared_registers)
    : columns_(columns),
      rows_(rows),
      cell_w_(cell_w),
      cell_h_(cell_h),
      sixel_(static_cast<size_t>(columns) * cell_w * rows * cell_h, kNothing),
      sixel_register_(sixel_.size(), -1),
      shared_registers_(shared_registers) {
  std::fill_n(shared_, 256, kUndefined);
}

void ScreenModel::Feed(const std::string& bytes) {
  // What an earlier call left unfinished stands in front of the new bytes, so a cut sequence is
  // read again from its ESC.
  pending_ += bytes;
  size_t i = 0;
  while (i < pending_.size()) {
    if (pending_[i] != '\x1b') {
      ++i;
      continue;
    }
    if (i + 1 >= pending_.size()) break;
    const char kind = pending_[i + 1];
    if (kind == '[') {
      size_t j = i + 2;
      while (j < pending_.size() && !(pending_[j] >= 0x40 && pending_[j] <= 0x7E)) ++j;
      if (j >= pending_.size()) break;
      const std::string params = pending_.substr(i + 2, j - i - 2);
      if (pending_[j] == 'H') {
        const size_t semicolon = params.find(';');
        // Positions count from 1 on the wire and from 0 here. A missing or zero number means 1:
        // "5;10" gives row 4, column 9, and an empty one the top left corner.
        cursor_row_ = std::max(1, std::atoi(params.c_str())) - 1;
        cursor_column_ = semicolon == std::string::npos
                             ? 0
                             : std::max(1, std::atoi(params.c_str() + semicolon + 1)) - 1;
      } else if (pending_[j] == 'J' && params == "2") {
        std::fill(sixel_.begin(), sixel_.end(), kNothing);
        std::fill(sixel_register_.begin(), sixel_register_.end(), -1);
        // Only the placements go; images_ keeps its entries, so kitty_images() still counts them.
        placements_.clear();
      } else if (params == "?1070" && (pending_[j] == 'h' || pending_[j] == 'l')) {
        shared_registers_ = pending_[j] == 'l';
      }
      i = j + 1;
    } else if (kind == 'P' || kind == '_') {
      // A string up to ST; inside tmux's wrapping, ESC ESC is one ESC.
      const bool tmux = pending_.compare(i + 2, 5, "tmux;") == 0;
      size_t j = i + 2;
      for (;;) {
        // An ESC that is the last byte so far can't be judged yet, so the loop stops there and the
        // string waits for more.
        j = pending_.find('\x1b', j);
        if (j == std::string::npos || j + 1 >= pending_.size()) break;
        if (tmux && pending_[j + 1] == '\x1b') {
          j += 2;
          continue;
        }
        if (pending_[j + 1] == '\\') break;
        ++j;
      }
      if (j == std::string::npos || j + 1 >= pending_.size()) break;
      const std::string whole = pending_.substr(i, j + 2 - i);
      if (tmux) {
        std::string inner;
        // The inner text starts after ESC, P and "tmux;", 7 bytes, and stops before the 2 of the
        // closing ST. Of a doubled ESC one is kept.
        for (size_t k = 7; k < whole.size() - 2; ++k) {
          inner += whole[k];
          if (whole[k] == '\x1b' && k + 1 < whole.size() - 2 && whole[k + 1] == '\x1b') ++k;
        }
        ScreenModel* self = this;
        const std::string rest = pending_.substr(j + 2);
        // The inner bytes are read by a nested Feed on an emptied buffer. If they end inside a
        // sequence, that piece stays in pending_ and the rest is put behind it, so the sequence
        // can be completed. The buffer is new, so reading starts again at 0.
        pending_.clear();
        self->Feed(inner);
        pending_ += rest;
        i = 0;
        continue;
      }
      Sequence(whole);
      i = j + 2;
    } else if (kind == '7') {
      saved_column_ = cursor_column_, saved_row_ = cursor_row_;
      i += 2;
    } else if (kind == '8') {
      cursor_column_ = saved_column_, cursor_row_ = saved_row_;
      i += 2;
    } else {
      i += 2;
    }
  }
  // Everything read is dropped; an unfinished sequence stays from its ESC on.
  pending_.erase(0, i);
}

void ScreenModel::Sequence(const std::string& s) {
  if (s[1] == 'P') {
    Sixel(s);
    return;
  }
  if (s.compare(0, 3, "\x1b_G") != 0) return;
  const size_t semicolon = s.find(';');
  const std::string keys =
      s.substr(3, (semicolon == std::string::npos ? s.size() - 2 : semicolon) - 3);
  const std::string data =
      semicolon == std::string::npos ? "" : s.substr(semicolon + 1, s.size() - 2 - semicolon - 1);
  // An image may come in chunks, of which the first one's keys describe it; m=1 in a chunk's own
  // keys says that more follow. Only the joined data is decoded.
  if (kitty_keys_.empty()) kitty_keys_ = keys;
  kitty_data_ += data;
  if (Number(keys, "m") == 1) return;
  Kitty(kitty_keys_, kitty_data_);
  kitty_keys_.clear();
  kitty_data_.clear();
}

void ScreenModel::Sixel(const std::string& s) {
  // Each image's registers of its own, or the terminal's shared ones.
  uint32_t own[256];
  std::fill_n(own, 256, kUndefined);
  // Shared registers keep their colours from one image to the next, while own ones start undefined
  // each time.
  uint32_t* registers = shared_registers_ ? shared_ : own;
  const int canvas_w = columns_ * cell_w_, canvas_h = rows_ * cell_h_;
  const int left = cursor_column_ * cell_w_, top = cursor_row_ * cell_h_;
  int height = 0;
  SixelSink sink;
  sink.raster = [&](int, int h) { height = h; };
  sink.colour = [&](int reg, int red, int green, int blue) {
    registers[reg] = (FromPercent(red) << 16) | (FromPercent(green) << 8) | FromPercent(blue);
  };
  // Tells the reader whether the chosen register has a colour yet.
  sink.command = [&](int reg) { return registers[reg] != kUndefined; };
  sink.pixel = [&](int x, int y, int reg) {
    const int px = left + x, py = top + y;
    if (px >= canvas_w || py >= canvas_h) return false;
    const size_t at = static_cast<size_t>(py) * canvas_w + px;
    sixel_[at] = registers[reg];
    // With shared registers the number is kept so that Pixels can look the colour up later; -1
    // fixes the colour stored just above.
    sixel_register_[at] = static_cast<int16_t>(shared_registers_ ? reg : -1);
    return true;
  };
  if (!ReadSixel(s, sink)) return void(++errors_);
  // The cursor goes to the text row of the image's last pixel row (as
  // xterm with sixel scrolling does).
  if (height > 0) cursor_row_ = (top + height - 1) / cell_h_, cursor_column_ = 0;
}

void ScreenModel::Kitty(const std::string& keys, const std::string& data) {
  const std::string action = Key(keys, "a");
  if (action == "q") return;  // the start-up question
  if (action == "d") {
    const std::string what = Key(keys, "d");
    if (what == "A" || what == "a") {
      placements_.clear();
      if (what == "A") images_.clear();
    } else if (what == "I" || what == "i") {
      const int id = Number(keys, "i");
      placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                       [&](const Placement& p) { return p.id == id; }),
                        placements_.end());
      if (what == "I") images_.erase(id);
    } else {
      ++errors_;
    }
    return;
  }
  if (action != "T" || Key(keys, "f") != "100") return void(++errors_);
  Image image;
  if (!DecodePng(FromBase64(data), &image.width, &image.height, &image.rgb)) return void(++errors_);
  // An image without a number replaces nothing; give it one of its own.
  int id = Number(keys, "i");
  // The negated counter can't meet an earlier such number or a positive one from the sender.
  if (id == 0) id = -(++order_);
  // Sending a number again replaces its image, so the old placements go first. Each placement left
  // has its image in images_, which Pixels relies on.
  placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                   [&](const Placement& p) { return p.id == id; }),
                    placements_.end());
  images_[id] = image;
  placements_.push_back({id, Number(keys, "z"), ++order_, cursor_column_, cursor_row_,
                         Number(keys, "c"), Number(keys, "r")});
}

std::vector<uint32_t> ScreenModel::Pixels(const dos::terminal::CellArea& area) const {
  const int canvas_w = columns_ * cell_w_;
  const int w = area.columns * cell_w_, h = area.rows * cell_h_;
  const int left = area.left * cell_w_, top = area.top * cell_h_;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  // A pixel drawn through a shared register shows what it holds now (a
  // terminal may draw it again so).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The area must lie within the screen, as this index isn't checked; kitty placements are
      // clipped to the area below.
      const size_t at = static_cast<size_t>(top + y) * canvas_w + left + x;
      out[static_cast<size_t>(y) * w + x] =
          sixel_register_[at] >= 0 ? shared_[sixel_register_[at]] : sixel_[at];
    }
  std::vector<Placement> stack = placements_;
  // Painted from the lowest z up, and for equal z in order of arrival, so the later image covers
  // the earlier. All of them cover the sixel pixels, whatever their z.
  std::sort(stack.begin(), stack.end(), [](const Placement& a, const Placement& b) {
    return a.z != b.z ? a.z < b.z : a.order < b.order;
  });
  for (const Placement& p : stack) {
    const Image& image = images_.at(p.id);
    const int pw = p.columns * cell_w_, ph = p.rows * cell_h_;
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        // From a pixel of the placement to one of the area; what falls outside is skipped.
        const int ax = p.column * cell_w_ + x - left, ay = p.row * cell_h_ + y - top;
        if (ax < 0 || ay < 0 || ax >= w || ay >= h) continue;
        // The terminal stretches the image over its cells.
        const int ix = static_cast<int>(static_cast<long>(x) * image.width / pw);
        const int iy = static_cast<int>(static_cast<long>(y) * image.height / ph);
        out[static_cast<size_t>(ay) * w + ax] =
            image.rgb[static_cast<size_t>(iy) * image.width + ix];
      }
  }
  return out;
}
