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

}  // namespace

void append_sixel_change(const uint8_t* memory, const uint8_t* shown, const DacEntry* dac,
                         int width, int height, const PixelRect& part, std::string* out,
                         SixelRegisters* registers) {
  const int top = part.top, left = part.left;
  const int band_height = std::clamp(part.height, 0, std::max(height - top, 0));
  const int band_width = std::clamp(part.width, 0, std::max(width - left, 0));
  if (band_width <= 0 || band_height <= 0 || top < 0 || left < 0) return;
  const std::vector<ColumnRun> runs = column_runs(width, left, band_width);
  const size_t run_count = runs.size();
  auto source_offset = [&](int y) {
    return static_cast<long>(top + y) * kVgaHeight / height * kVgaWidth;
  };
  // Six pixel rows at a time. For every colour of the six, the pixels that
  // must be drawn in it (bit r for row r) and those that may (they show it).
  std::vector<uint8_t> must(256 * run_count, 0), may(256 * run_count, 0), all(run_count, 0);
  constexpr int kOrders = 6;
  std::string body, tries[kOrders * 3];
  std::vector<std::string> lines;
  std::vector<uint8_t> drawn(run_count), allowed(run_count), later;
  std::vector<uint8_t> needed(256 * run_count), after(256 * run_count);
  // The colour chosen last (-1: none yet), bands not yet ended with '-'.
  int chosen_colour = -1;
  size_t pending_bands = 0;
  for (int band = 0; band < band_height; band += 6) {
    if (band > 0) ++pending_bands;
    const int rows = std::min(6, band_height - band);
    bool in_band[256] = {};
    uint8_t colours[256];
    int colour_count = 0;
    long pixels[256] = {};

    for (int r = 0; r < rows; ++r) {
      const long offset = source_offset(band + r);
      const uint8_t* row = memory + offset;
      const uint8_t* was = shown != nullptr ? shown + offset : nullptr;
      for (size_t i = 0; i < run_count; ++i) {
        const uint8_t c = row[runs[i].source];
        if (!in_band[c]) in_band[c] = true, colours[colour_count++] = c;
        const bool changed = was == nullptr || was[runs[i].source] != c;
        (changed ? must : may)[c * run_count + i] |= static_cast<uint8_t>(1 << r);
        pixels[c] += runs[i].count;
      }
    }
    // Ways to draw the band (a later colour wins where two draw), the
    // shortest sent:
    // - every pixel, the first colour over all of it: text on a background
    //   costs the text only;
    // - only what changed, each colour where it changed (and, to lengthen
    //   repeats, where it is and stays): a few changed pixels cost a few.
    // Each colour may also draw where a later one draws over it, so its
    // repeats run on across them; which colours go first changes what that
    // saves, so three orders are tried: commonest first, commonest first
    // but the ground last, rarest first.
    std::sort(colours, colours + colour_count, [&](uint8_t a, uint8_t b) {
      return pixels[a] != pixels[b] ? pixels[a] > pixels[b] : a < b;
    });
    std::fill(all.begin(), all.end(), static_cast<uint8_t>((1 << rows) - 1));
    auto draw = [&](const uint8_t* order, bool whole, std::string* way) {
      way->clear();
      later.assign(run_count, 0);
      for (int k = colour_count - 1; k >= 0; --k) {
        const uint8_t c = order[k];
        const uint8_t* c_must = must.data() + c * run_count;
        const uint8_t* c_may = may.data() + c * run_count;
        std::string& line = lines[static_cast<size_t>(k)];
        line.clear();
        if (whole) {
          for (size_t i = 0; i < run_count; ++i) drawn[i] = c_must[i] | c_may[i];
        } else {
          if (std::none_of(c_must, c_must + run_count, [](uint8_t bits) { return bits != 0; }))
            continue;
          std::copy(c_must, c_must + run_count, drawn.begin());
        }
        for (size_t i = 0; i < run_count; ++i) allowed[i] = (whole ? 0 : c_may[i]) | later[i];
        line += '#';
        line += static_cast<char>(c);  // the colour, numbered once chosen
        append_colour_line(whole && k == 0 ? all.data() : drawn.data(), allowed.data(), runs,
                           &line);
        for (size_t i = 0; i < run_count; ++i) later[i] |= drawn[i];
      }
      for (int k = 0; k < colour_count; ++k) {
        const std::string& line = lines[static_cast<size_t>(k)];
        if (line.empty()) continue;
        if (!way->empty()) *way += '$';  // back to the band's first column
        *way += line;
      }
    };
    // Only what changed, but each colour may also draw over what a later
    // colour shows and stays (which that colour then draws again): where
    // the ground goes last, text drawn on runs across unchanged ground.
    auto draw_over = [&](const uint8_t* order, std::string* way) {
      way->clear();
      for (int k = 0; k < colour_count; ++k)
        std::copy_n(must.data() + order[k] * run_count, run_count, needed.begin() + k * run_count);
      later.assign(run_count, 0);
      for (int k = colour_count - 1; k >= 0; --k) {
        const uint8_t* c_may = may.data() + order[k] * run_count;
        const uint8_t* c_needed = needed.data() + k * run_count;
        for (size_t i = 0; i < run_count; ++i)
          after[k * run_count + i] = later[i], later[i] |= c_needed[i] | c_may[i];
      }
      for (int k = 0; k < colour_count; ++k) {
        const uint8_t c = order[k];
        const uint8_t* c_may = may.data() + c * run_count;
        const uint8_t* c_needed = needed.data() + k * run_count;
        if (std::none_of(c_needed, c_needed + run_count, [](uint8_t bits) { return bits != 0; }))
          continue;
        for (size_t i = 0; i < run_count; ++i) allowed[i] = c_may[i] | after[k * run_count + i];
        if (!way->empty()) *way += '$';
        *way += '#';
        *way += static_cast<char>(c);
        append_colour_line(c_needed, allowed.data(), runs, way, drawn.data());
        // What it drew over a later colour's pixels, that colour draws again.
        for (int j = k + 1; j < colour_count; ++j) {
          const uint8_t* j_may = may.data() + order[j] * run_count;
          uint8_t* j_needed = needed.data() + j * run_count;
          for (size_t i = 0; i < run_count; ++i) j_needed[i] |= drawn[i] & j_may[i];
        }
      }
    };
    if (lines.size() < static_cast<size_t>(colour_count))
      lines.resize(static_cast<size_t>(colour_count));
    // And the first order with the colour still chosen from the band above
    // moved first: it is not chosen again. (The others so moved save
    // little and would double the time.)
    uint8_t orders[kOrders][256];
    std::copy(colours, colours + colour_count, orders[0]);
    std::copy(colours + 1, colours + colour_count, orders[1]);
    orders[1][colour_count - 1] = colours[0];
    std::reverse_copy(colours, colours + colour_count, orders[2]);
    const bool carry = chosen_colour >= 0 && in_band[chosen_colour] && colour_count > 1;
    for (int o = 0; o < kOrders / 2; ++o) {
      uint8_t* moved = orders[kOrders / 2 + o];
      std::copy(orders[o], orders[o] + colour_count, moved);
      if (carry)
        std::rotate(moved, std::find(moved, moved + colour_count, chosen_colour),
                    moved + colour_count);
    }
    const std::string* way = nullptr;
    size_t way_cost = 0;
    auto consider = [&](const std::string& tried) {
      // Two bytes stand for the '#' and the colour of a choice.
      const bool carried = tried.size() >= 2 && static_cast<uint8_t>(tried[1]) == chosen_colour;
      const size_t cost = tried.size() - (carried ? 2 : 0);
      if (way == nullptr || cost < way_cost) way = &tried, way_cost = cost;
    };
    const int order_count = colour_count == 1 ? 1 : carry ? kOrders / 2 + 1 : kOrders / 2;
    for (int o = 0; o < order_count; ++o) {
      // With nothing shown before, every pixel changed: only the first way.
      for (int whole = shown == nullptr ? 1 : 0; whole < 2; ++whole) {
        std::string& tried = tries[o * 3 + whole];
        draw(orders[o], whole == 1, &tried);
        consider(tried);
      }
      // Drawing over what stays pays where the ground goes last (the text
      // runs on over it); in the other orders it saves little for its time.
      if (shown == nullptr || o != 1) continue;
      std::string& tried = tries[o * 3 + 2];
      draw_over(orders[o], &tried);
      consider(tried);
    }
    for (int k = 0; k < colour_count; ++k) {
      std::fill_n(must.data() + colours[k] * run_count, run_count, 0);
      std::fill_n(may.data() + colours[k] * run_count, run_count, 0);
    }
    // The colour still chosen from the band above is not chosen again;
    // a band with nothing drawn is only its '-'.
    if (way->empty()) continue;
    body.append(pending_bands, '-');
    pending_bands = 0;
    const bool carried = static_cast<uint8_t>((*way)[1]) == chosen_colour;
    body.append(*way, carried ? 2 : 0, std::string::npos);
    for (size_t i = 0; i < way->size(); ++i)
      if ((*way)[i] == '#') chosen_colour = static_cast<uint8_t>((*way)[++i]);
  }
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
