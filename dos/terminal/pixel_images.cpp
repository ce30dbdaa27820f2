// Sixel and kitty images of the graphics screen, written here from video
// memory and the DAC rather than by libchafa.
//
// The screen has at most 256 colours and every pixel of an image is one of
// them made larger, so both images can be made cheaply and exactly:
// - sixel: the DAC's colours are the image's colour registers (chafa would
//   look for a palette of the image's pixels every frame, and might merge
//   colours), and the columns that show one PC pixel are sent as one run;
// - kitty: the picture is sent at the pixels of the cells it covers, as an
//   indexed PNG (a byte a pixel; repeated rows filtered to zeros), so a
//   part of it sent later as a small image over its own cells shows exactly
//   what the whole would (a terminal that stretched the whole image would
//   stretch a part otherwise).
#include <zlib.h>

#include <algorithm>
#include <charconv>

#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

void append_number(long value, std::string* out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, end);
}

// The image's columns as runs of neighbours that show the same source
// column (x shows source column x * 320 / width, as rows do with 200).
struct ColumnRun {
  int source, count;
};
std::vector<ColumnRun> column_runs(int width, int left, int part_width) {
  std::vector<ColumnRun> runs;
  for (int x = left; x < left + part_width; ++x) {
    const int source = static_cast<int>(static_cast<long>(x) * kVgaWidth / width);
    if (!runs.empty() && runs.back().source == source)
      ++runs.back().count;
    else
      runs.push_back({source, 1});
  }
  return runs;
}

// One sixel character repeated count times: "!count" then the character
// when that is shorter.
void append_sixels(uint8_t bits, long count, std::string* out) {
  const char sixel = static_cast<char>('?' + bits);
  if (count > 3) {
    *out += '!';
    append_number(count, out);
    *out += sixel;
  } else {
    out->append(static_cast<size_t>(count), sixel);
  }
}

void append_base64(const uint8_t* data, size_t n, std::string* out) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  for (; i + 3 <= n; i += 3) {
    const uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    const char quad[4] = {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63],
                          kDigits[v & 63]};
    out->append(quad, 4);
  }
  if (i < n) {
    const uint32_t v = (data[i] << 16) | (i + 1 < n ? data[i + 1] << 8 : 0);
    const char quad[4] = {kDigits[v >> 18], kDigits[(v >> 12) & 63],
                          i + 1 < n ? kDigits[(v >> 6) & 63] : '=', '='};
    out->append(quad, 4);
  }
}

// Kitty takes an image's data in chunks of at most this many base64 bytes.
constexpr size_t kKittyChunk = 4096;

void put_big_endian(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v >> 24), p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8), p[3] = static_cast<uint8_t>(v);
}

// A PNG chunk: length, type, data, the CRC of type and data.
void append_png_chunk(const char* type, const uint8_t* data, size_t n, std::string* out) {
  uint8_t length[4];
  put_big_endian(static_cast<uint32_t>(n), length);
  out->append(reinterpret_cast<const char*>(length), 4);
  out->append(type, 4);
  if (n > 0) out->append(reinterpret_cast<const char*>(data), n);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (n > 0) crc = crc32(crc, data, static_cast<uInt>(n));
  uint8_t sum[4];
  put_big_endian(static_cast<uint32_t>(crc), sum);
  out->append(reinterpret_cast<const char*>(sum), 4);
}

}  // namespace

void append_sixel_image(const uint8_t* memory, const DacEntry* dac, int width, int height, int top,
                        int band_height, std::string* out) {
  append_sixel_part(memory, dac, width, height, {0, top, width, band_height}, out);
}

void append_sixel_part(const uint8_t* memory, const DacEntry* dac, int width, int height,
                       const PixelRect& part, std::string* out) {
  append_sixel_change(memory, nullptr, dac, width, height, part, out);
}

namespace {

// One colour's line of a band: at each run a sixel that draws every pixel
// of must and no pixel outside must | may (those may be drawn: they show the
// colour already, or a later colour draws over them). Each sixel is kept
// for as many runs as it can be (the fewest repeats), and draws no more
// than those runs must. What it draws at each run goes to drawn, when asked.
void append_colour_line(const uint8_t* must, const uint8_t* may, const std::vector<ColumnRun>& runs,
                        std::string* out, uint8_t* drawn = nullptr) {
  const size_t n = runs.size();
  uint8_t value = 0;
  long count = 0;
  for (size_t i = 0; i < n;) {
    // The longest stretch from i that one sixel can draw.
    uint8_t within = 0xff, needed = 0;
    long columns = 0;
    size_t j = i;
    for (; j < n; ++j) {
      const uint8_t w = within & (must[j] | may[j]), u = needed | must[j];
      if ((u & ~w) != 0) break;
      within = w, needed = u, columns += runs[j].count;
    }
    if (needed != value && count > 0) {
      append_sixels(value, count, out);
      count = 0;
    }
    value = needed;
    count += columns;
    if (drawn != nullptr) std::fill(drawn + i, drawn + j, value);
    i = j;
  }
  // Nothing to draw at the end of the line: left out.
  if (value != 0) append_sixels(value, count, out);
}

// The sixel drawing of a part of the picture, six pixel rows (a band) at a
// time, each band the shortest of several ways to draw it. Colours are
// written as one byte after '#' (the PC colour) until the image's registers
// are numbered.
class SixelBands {
 public:
  SixelBands(const uint8_t* memory, const uint8_t* shown, int width, int height,
             const PixelRect& part)
      : memory_(memory),
        shown_(shown),
        height_(height),
        top_(part.top),
        runs_(column_runs(width, part.left, part.width)),
        run_count_(runs_.size()),
        must_(256 * run_count_, 0),
        may_(256 * run_count_, 0),
        all_(run_count_, 0),
        drawn_(run_count_),
        allowed_(run_count_),
        needed_(256 * run_count_),
        after_(256 * run_count_) {}

  // The bands of rows 0 .. band_height - 1 of the part.
  std::string Draw(int band_height) {
    for (int band = 0; band < band_height; band += 6) {
      if (band > 0) ++pending_bands_;
      const int rows = std::min(6, band_height - band);
      ReadBand(band, rows);
      MakeOrders();
      const std::string& way = ShortestWay();
      ClearBand();
      AppendWay(way);
    }
    return std::move(body_);
  }

 private:
  static constexpr int kOrders = 6;

  // For every colour of the band's rows, the pixels that must be drawn in it
  // (bit r for row r: they changed) and those that may (they show it
  // already); its colours, commonest first.
  void ReadBand(int band, int rows) {
    std::fill(std::begin(in_band_), std::end(in_band_), false);
    std::fill(std::begin(pixels_), std::end(pixels_), 0);
    colour_count_ = 0;
    for (int r = 0; r < rows; ++r) {
      const long offset = static_cast<long>(top_ + band + r) * kVgaHeight / height_ * kVgaWidth;
      const uint8_t* row = memory_ + offset;
      const uint8_t* was = shown_ != nullptr ? shown_ + offset : nullptr;
      for (size_t i = 0; i < run_count_; ++i) {
        const uint8_t c = row[runs_[i].source];
        if (!in_band_[c]) in_band_[c] = true, colours_[colour_count_++] = c;
        const bool changed = was == nullptr || was[runs_[i].source] != c;
        (changed ? must_ : may_)[c * run_count_ + i] |= static_cast<uint8_t>(1 << r);
        pixels_[c] += runs_[i].count;
      }
    }
    std::sort(colours_, colours_ + colour_count_, [this](uint8_t a, uint8_t b) {
      return pixels_[a] != pixels_[b] ? pixels_[a] > pixels_[b] : a < b;
    });
    std::fill(all_.begin(), all_.end(), static_cast<uint8_t>((1 << rows) - 1));
    if (lines_.size() < static_cast<size_t>(colour_count_))
      lines_.resize(static_cast<size_t>(colour_count_));
  }

  // The orders the colours are tried in: commonest first, commonest first
  // but the ground last, rarest first; and the same with the colour still
  // chosen from the band above moved first (it is not chosen again).
  void MakeOrders() {
    std::copy(colours_, colours_ + colour_count_, orders_[0]);
    std::copy(colours_ + 1, colours_ + colour_count_, orders_[1]);
    orders_[1][colour_count_ - 1] = colours_[0];
    std::reverse_copy(colours_, colours_ + colour_count_, orders_[2]);
    carry_ = chosen_colour_ >= 0 && in_band_[chosen_colour_] && colour_count_ > 1;
    for (int o = 0; o < kOrders / 2; ++o) {
      uint8_t* moved = orders_[kOrders / 2 + o];
      std::copy(orders_[o], orders_[o] + colour_count_, moved);
      if (carry_)
        std::rotate(moved, std::find(moved, moved + colour_count_, chosen_colour_),
                    moved + colour_count_);
    }
  }

  // Ways to draw the band (a later colour wins where two draw), the
  // shortest kept:
  // - every pixel, the first colour over all of it: text on a background
  //   costs the text only;
  // - only what changed, each colour where it changed (and, to lengthen
  //   repeats, where it is and stays): a few changed pixels cost a few;
  // - only what changed, drawing over what a later colour shows and stays.
  // Each colour may also draw where a later one draws over it, so its
  // repeats run on across them; which colours go first changes what that
  // saves, hence the orders.
  const std::string& ShortestWay() {
    way_ = nullptr;
    way_cost_ = 0;
    const int order_count = colour_count_ == 1 ? 1 : carry_ ? kOrders / 2 + 1 : kOrders / 2;
    for (int o = 0; o < order_count; ++o) {
      // With nothing shown before, every pixel changed: only the first way.
      for (int whole = shown_ == nullptr ? 1 : 0; whole < 2; ++whole) {
        std::string& tried = tries_[o * 3 + whole];
        DrawInOrder(orders_[o], whole == 1, &tried);
        Consider(tried);
      }
      // Drawing over what stays pays where the ground goes last (the text
      // runs on over it); in the other orders it saves little for its time.
      if (shown_ == nullptr || o != 1) continue;
      std::string& tried = tries_[o * 3 + 2];
      DrawOver(orders_[o], &tried);
      Consider(tried);
    }
    return *way_;
  }

  void Consider(const std::string& tried) {
    // Two bytes stand for the '#' and the colour of a choice.
    const bool carried = tried.size() >= 2 && static_cast<uint8_t>(tried[1]) == chosen_colour_;
    const size_t cost = tried.size() - (carried ? 2 : 0);
    if (way_ == nullptr || cost < way_cost_) way_ = &tried, way_cost_ = cost;
  }

  // Every pixel (whole) or only what changed, colours in this order.
  void DrawInOrder(const uint8_t* order, bool whole, std::string* way) {
    way->clear();
    later_.assign(run_count_, 0);
    for (int k = colour_count_ - 1; k >= 0; --k) {
      const uint8_t c = order[k];
      const uint8_t* c_must = must_.data() + c * run_count_;
      const uint8_t* c_may = may_.data() + c * run_count_;
      std::string& line = lines_[static_cast<size_t>(k)];
      line.clear();
      if (whole) {
        for (size_t i = 0; i < run_count_; ++i) drawn_[i] = c_must[i] | c_may[i];
      } else {
        if (None(c_must)) continue;
        std::copy(c_must, c_must + run_count_, drawn_.begin());
      }
      for (size_t i = 0; i < run_count_; ++i) allowed_[i] = (whole ? 0 : c_may[i]) | later_[i];
      line += '#';
      line += static_cast<char>(c);
      append_colour_line(whole && k == 0 ? all_.data() : drawn_.data(), allowed_.data(), runs_,
                         &line);
      for (size_t i = 0; i < run_count_; ++i) later_[i] |= drawn_[i];
    }
    for (int k = 0; k < colour_count_; ++k) {
      const std::string& line = lines_[static_cast<size_t>(k)];
      if (line.empty()) continue;
      if (!way->empty()) *way += '$';  // back to the band's first column
      *way += line;
    }
  }

  // Only what changed, but each colour may also draw over what a later
  // colour shows and stays (which that colour then draws again): where the
  // ground goes last, text drawn on runs across unchanged ground.
  void DrawOver(const uint8_t* order, std::string* way) {
    way->clear();
    for (int k = 0; k < colour_count_; ++k)
      std::copy_n(must_.data() + order[k] * run_count_, run_count_,
                  needed_.begin() + k * run_count_);
    later_.assign(run_count_, 0);
    for (int k = colour_count_ - 1; k >= 0; --k) {
      const uint8_t* c_may = may_.data() + order[k] * run_count_;
      const uint8_t* c_needed = needed_.data() + k * run_count_;
      for (size_t i = 0; i < run_count_; ++i)
        after_[k * run_count_ + i] = later_[i], later_[i] |= c_needed[i] | c_may[i];
    }
    for (int k = 0; k < colour_count_; ++k) {
      const uint8_t c = order[k];
      const uint8_t* c_may = may_.data() + c * run_count_;
      const uint8_t* c_needed = needed_.data() + k * run_count_;
      if (None(c_needed)) continue;
      for (size_t i = 0; i < run_count_; ++i) allowed_[i] = c_may[i] | after_[k * run_count_ + i];
      if (!way->empty()) *way += '$';
      *way += '#';
      *way += static_cast<char>(c);
      append_colour_line(c_needed, allowed_.data(), runs_, way, drawn_.data());
      // What it drew over a later colour's pixels, that colour draws again.
      for (int j = k + 1; j < colour_count_; ++j) {
        const uint8_t* j_may = may_.data() + order[j] * run_count_;
        uint8_t* j_needed = needed_.data() + j * run_count_;
        for (size_t i = 0; i < run_count_; ++i) j_needed[i] |= drawn_[i] & j_may[i];
      }
    }
  }

  bool None(const uint8_t* bits) const {
    return std::none_of(bits, bits + run_count_, [](uint8_t b) { return b != 0; });
  }

  // The band's colours leave nothing for the next band.
  void ClearBand() {
    for (int k = 0; k < colour_count_; ++k) {
      std::fill_n(must_.data() + colours_[k] * run_count_, run_count_, 0);
      std::fill_n(may_.data() + colours_[k] * run_count_, run_count_, 0);
    }
  }

  // The colour still chosen from the band above is not chosen again; a band
  // with nothing drawn is only its '-'.
  void AppendWay(const std::string& way) {
    if (way.empty()) return;
    body_.append(pending_bands_, '-');
    pending_bands_ = 0;
    const bool carried = static_cast<uint8_t>(way[1]) == chosen_colour_;
    body_.append(way, carried ? 2 : 0, std::string::npos);
    for (size_t i = 0; i < way.size(); ++i)
      if (way[i] == '#') chosen_colour_ = static_cast<uint8_t>(way[++i]);
  }

  const uint8_t* memory_;
  const uint8_t* shown_;
  int height_, top_;
  std::vector<ColumnRun> runs_;
  size_t run_count_;
  // The band: its colours, how many pixels of each, the pixels each must
  // and may draw, all its rows.
  bool in_band_[256] = {};
  uint8_t colours_[256] = {};
  int colour_count_ = 0;
  long pixels_[256] = {};
  std::vector<uint8_t> must_, may_, all_;
  uint8_t orders_[kOrders][256] = {};
  bool carry_ = false;
  // The ways tried and the shortest so far.
  std::string tries_[kOrders * 3];
  std::vector<std::string> lines_;
  const std::string* way_ = nullptr;
  size_t way_cost_ = 0;
  std::vector<uint8_t> drawn_, allowed_, later_, needed_, after_;
  // The colour chosen last (-1: none yet), bands not yet ended with '-'.
  int chosen_colour_ = -1;
  size_t pending_bands_ = 0;
  std::string body_;
};

}  // namespace

void append_sixel_change(const uint8_t* memory, const uint8_t* shown, const DacEntry* dac,
                         int width, int height, const PixelRect& part, std::string* out,
                         SixelRegisters* registers) {
  const int band_height = std::clamp(part.height, 0, std::max(height - part.top, 0));
  const int band_width = std::clamp(part.width, 0, std::max(width - part.left, 0));
  if (band_width <= 0 || band_height <= 0 || part.top < 0 || part.left < 0) return;
  const std::string body =
      SixelBands(memory, shown, width, height, {part.left, part.top, band_width, band_height})
          .Draw(band_height);
  // The colours, written as one byte after '#' so far, as registers: the
  // most often chosen get the shortest numbers.
  long choices[256] = {};
  for (size_t i = 0; i < body.size(); ++i)
    if (body[i] == '#') ++choices[static_cast<uint8_t>(body[++i])];
  // Pixel aspect 1:1 from the raster attributes; pixels not drawn are left
  // as they are (a change draws what changed only).
  *out += "\x1bP0;1;0q\"1;1;";
  append_number(band_width, out);
  *out += ';';
  append_number(band_height, out);
  // The registers' definitions the terminal needs.
  int register_of[256];
  SixelRegisters own;
  (registers != nullptr ? registers : &own)->assign(choices, dac, register_of, out);
  for (size_t i = 0; i < body.size(); ++i) {
    *out += body[i];
    if (body[i] == '#') append_number(register_of[static_cast<uint8_t>(body[++i])], out);
  }
  *out += "\x1b\\";
}

bool append_kitty_image(const uint8_t* memory, const DacEntry* dac, int columns, int rows,
                        int area_width, int area_height, std::vector<uint8_t>* scratch,
                        std::string* out, int zlib_level) {
  return append_kitty_part(memory, dac, area_width, area_height, {0, 0, area_width, area_height},
                           columns, rows, KittyPlacement{}, scratch, out, zlib_level);
}

bool append_kitty_part(const uint8_t* memory, const DacEntry* dac, int width, int height,
                       const PixelRect& part, int columns, int rows,
                       const KittyPlacement& placement, std::vector<uint8_t>* scratch,
                       std::string* out, int zlib_level) {
  if (columns <= 0 || rows <= 0 || part.width <= 0 || part.height <= 0 || part.left < 0 ||
      part.top < 0 || part.left + part.width > width || part.top + part.height > height)
    return false;
  const std::vector<ColumnRun> runs = column_runs(width, part.left, part.width);
  // The part's colours, numbered from 0 in the order met: a small part's
  // palette is a few entries, not the DAC's 256.
  int number_of[256];
  std::fill(number_of, number_of + 256, -1);
  uint8_t palette[256];
  int colours = 0;
  auto source_row = [&](int y) { return static_cast<long>(part.top + y) * kVgaHeight / height; };
  for (int y = 0, last = -1; y < part.height; ++y) {
    const int row = static_cast<int>(source_row(y));
    if (row == last) continue;
    last = row;
    for (const ColumnRun& run : runs) {
      const uint8_t c = memory[row * kVgaWidth + run.source];
      if (number_of[c] < 0) number_of[c] = colours, palette[colours++] = c;
    }
  }
  // PNG rows: a filter byte, then the pixels; a row that repeats the one
  // above is filtered "up" into zeros.
  const size_t row_bytes = static_cast<size_t>(part.width) + 1,
               image_bytes = row_bytes * part.height;
  const uLong bound = compressBound(static_cast<uLong>(image_bytes));
  scratch->resize(image_bytes + bound);
  uint8_t* raw = scratch->data();
  long last_source = -1;
  for (int y = 0; y < part.height; ++y) {
    uint8_t* line = raw + static_cast<size_t>(y) * row_bytes;
    const long source = source_row(y);
    if (source == last_source) {
      line[0] = 2;
      std::fill(line + 1, line + row_bytes, 0);
      continue;
    }
    last_source = source;
    line[0] = 0;
    const uint8_t* from = memory + source * kVgaWidth;
    uint8_t* p = line + 1;
    for (const ColumnRun& run : runs)
      p = std::fill_n(p, run.count, static_cast<uint8_t>(number_of[from[run.source]]));
  }
  uint8_t* packed = raw + image_bytes;
  uLongf packed_bytes = bound;
  if (compress2(packed, &packed_bytes, raw, static_cast<uLong>(image_bytes), zlib_level) != Z_OK)
    return false;
  std::string png = "\x89PNG\r\n\x1a\n";
  uint8_t header[13] = {};
  put_big_endian(static_cast<uint32_t>(part.width), header);
  put_big_endian(static_cast<uint32_t>(part.height), header + 4);
  header[8] = 8;  // bits a pixel
  header[9] = 3;  // indexed colour
  append_png_chunk("IHDR", header, sizeof header, &png);
  uint8_t rgb[256 * 3];
  for (int i = 0; i < colours; ++i) {
    const DacEntry& d = dac[palette[i]];
    rgb[3 * i] = dac_to_8bit(d.red), rgb[3 * i + 1] = dac_to_8bit(d.green),
            rgb[3 * i + 2] = dac_to_8bit(d.blue);
  }
  append_png_chunk("PLTE", rgb, static_cast<size_t>(colours) * 3, &png);
  append_png_chunk("IDAT", packed, packed_bytes, &png);
  append_png_chunk("IEND", nullptr, 0, &png);
  // PNG; shown over columns x rows cells; the cursor left where it is; no
  // answer.
  *out += "\x1b_Ga=T,f=100";
  *out += ",c=";
  append_number(columns, out);
  *out += ",r=";
  append_number(rows, out);
  if (placement.id > 0) {
    *out += ",i=";
    append_number(placement.id, out);
  }
  if (placement.z != 0) {
    *out += ",z=";
    append_number(placement.z, out);
  }
  *out += ",C=1,q=2";
  // Chunks of base64: 3072 data bytes make 4096.
  const uint8_t* data = reinterpret_cast<const uint8_t*>(png.data());
  const size_t size = png.size();
  const size_t step = kKittyChunk / 4 * 3;
  for (size_t at = 0; at < size; at += step) {
    const size_t n = std::min(step, size - at);
    if (at > 0)
      *out += "\x1b_G";
    else
      *out += ',';
    *out += at + n < size ? "m=1;" : "m=0;";
    append_base64(data + at, n, out);
    *out += "\x1b\\";
  }
  return true;
}

}  // namespace dos::terminal
