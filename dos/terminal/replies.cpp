// The terminal's answers to the start-up questions, which decide how the
// graphics screen is shown.
#include <algorithm>
#include <cstring>

#include "dos/terminal/terminal_parts.h"

namespace dos::terminal {
namespace {

// What a screen's cell can be, in pixels, and the largest picture side.
constexpr int kWidestCell = 64, kTallestCell = 128, kLargestImageSide = 8192;
constexpr int kDefaultCellWidth = 10, kDefaultCellHeight = 20;

bool UsableCell(int w, int h) { return w >= 1 && w <= kWidestCell && h >= 1 && h <= kTallestCell; }
// tmux's terminal type in its DA2 answer ('T').
constexpr int kTmuxTerminalType = 84;
// xterm's mode: each sixel image gets colour registers of its own.
constexpr int kPrivateRegistersMode = 1070;

// The parameters (digits and ';' only), each held at kLargestNumber: an
// answer's number beyond any size is as good as that.
constexpr int kLargestNumber = 1 << 30;
std::vector<int> Numbers(const std::string& params) {
  std::vector<int> numbers{0};
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
      continue;
    }
    int& n = numbers.back();
    n = static_cast<int>(std::min<long>(kLargestNumber, n * 10L + (c - '0')));
  }
  return numbers;
}

}  // namespace

// A kitty graphics query for a 1 x 1 image (id 31), answered only by a
// terminal that has the protocol; the cell size in pixels; 256 sixel colour
// registers asked for (a VT340's xterm has 16, too few for the PC's
// palette); whether sixel images have registers of their own (DECRQM of
// xterm's mode 1070); DA2, which tells tmux (84) also where no TMUX says so
// (over SSH from inside it); and DA1, which every terminal answers, last.
const char kStartupQuestions[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?1;3;256S\x1b[?1070$p\x1b[>c"
    "\x1b[c";

TerminalReplies parse_replies(const std::string& bytes) {
  TerminalReplies r;
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.compare(i, 3, "\x1b_G") == 0) {
      // An APC string, up to ST.
      const size_t end = bytes.find("\x1b\\", i);
      if (end == std::string::npos) break;
      if (bytes.substr(i, end - i).find(";OK") != std::string::npos) r.kitty = true;
      i = end + 2;
      continue;
    }
    if (bytes.compare(i, 2, "\x1b[") == 0) {
      size_t j = i + 2;
      const bool private_marker = j < bytes.size() && bytes[j] == '?';
      const bool secondary = j < bytes.size() && bytes[j] == '>';
      if (private_marker || secondary) ++j;
      const size_t params_start = j;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
      if (j >= bytes.size()) break;
      const std::string params = bytes.substr(params_start, j - params_start);
      const char final = bytes[j];
      if (private_marker && final == '$') {
        // DECRPM: CSI ? mode ; value $ y.
        if (j + 1 >= bytes.size()) break;
        if (bytes[j + 1] == 'y') {
          const std::vector<int> numbers = Numbers(params);
          if (numbers.size() == 2 && numbers[0] == kPrivateRegistersMode && numbers[1] >= 0 &&
              numbers[1] <= 4)
            r.private_registers_mode = numbers[1];
          i = j + 2;
          continue;
        }
      }
      if (private_marker && final == 'c') {
        r.attributes = true;
        const std::vector<int> numbers = Numbers(params);
        for (size_t k = 1; k < numbers.size(); ++k) r.sixel = r.sixel || numbers[k] == 4;
        i = j + 1;
        continue;
      }
      if (secondary && final == 'c') {
        r.tmux = r.tmux || Numbers(params)[0] == kTmuxTerminalType;
        i = j + 1;
        continue;
      }
      if (private_marker && final == 'S') {
        const std::vector<int> numbers = Numbers(params);
        if (numbers.size() >= 3 && numbers[0] == 1 && numbers[1] == 0)
          r.colour_registers = numbers[2];
        i = j + 1;
        continue;
      }
      if (!private_marker && final == 't') {
        const std::vector<int> numbers = Numbers(params);
        if (numbers.size() == 3 && numbers[0] == 6) {
          // A size no screen's cell has is no answer: the default stays.
          if (UsableCell(numbers[2], numbers[1])) {
            r.cell_h = numbers[1];
            r.cell_w = numbers[2];
          }
          i = j + 1;
          continue;
        }
      }
    }
    r.other += bytes[i++];
  }
  // What is left unread is kept for the keys.
  if (i < bytes.size()) r.other += bytes.substr(i);
  return r;
}

void bound_cell_size(int columns, int rows, int* cell_w, int* cell_h) {
  if (!UsableCell(*cell_w, *cell_h)) {
    *cell_w = kDefaultCellWidth;
    *cell_h = kDefaultCellHeight;
  }
  // Both shrunk alike, so that the cells keep their shape.
  const double wide = static_cast<double>(std::max(columns, 1)) * *cell_w;
  const double high = static_cast<double>(std::max(rows, 1)) * *cell_h;
  const double scale = std::min({1.0, kLargestImageSide / wide, kLargestImageSide / high});
  if (scale < 1) {
    *cell_w = std::max(1, static_cast<int>(*cell_w * scale));
    *cell_h = std::max(1, static_cast<int>(*cell_h * scale));
  }
}

Graphics choose_graphics(const TerminalReplies& replies) {
  if (replies.kitty) return Graphics::kKitty;
  if (replies.sixel) return Graphics::kSixel;
  return Graphics::kSymbols;
}

bool truecolor_terminal(const char* colorterm) {
  return colorterm != nullptr &&
         (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

}  // namespace dos::terminal
