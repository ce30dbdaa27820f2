// Makes PALETTE.DAT from its readable source: 256 colours (three 6-bit
// components each), the number of sections, the sections' first indices and
// their lengths in groups of eight, all little-endian, 898 bytes.
//
//   make_palette SOURCE OUTPUT
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns a line-by-line text description into one binary palette file. Each source line either sets
// a single entry or spreads a shaded ramp over a run of entries, and both go through the same
// checked setter, which rejects an index used twice. The first bad line stops the run. Output is
// written only once every index has a colour, so a rejected source leaves an existing output file
// untouched.
constexpr int kEntries = 256;
constexpr int kSectionSlots = 32;
constexpr int kFirstSectionIndex = 16;

struct Palette {
  std::array<std::array<int, 3>, kEntries> rgb{};
  // Kept apart from rgb because black (0, 0, 0) is a valid colour and can't mark an unset entry.
  std::array<bool, kEntries> set{};
  int num_sections = 0;
  std::array<int, kSectionSlots> first{};
  // Zero means the section is not defined yet; accepted sections have at least one group.
  std::array<int, kSectionSlots> groups{};
};

bool Fail(const std::string& where, const std::string& what) {
  std::cerr << "make_palette: " << where << ": " << what << "\n";
  return false;
}

bool Component(int v) { return v >= 0 && v <= 63; }

// All checks come before the store, so a rejected entry changes nothing.
bool SetEntry(Palette& p, int index, int r, int g, int b, const std::string& where) {
  if (index < 0 || index >= kEntries) return Fail(where, "index out of range");
  if (!Component(r) || !Component(g) || !Component(b)) return Fail(where, "component above 63");
  if (p.set[index]) return Fail(where, "entry " + std::to_string(index) + " given twice");
  p.rgb[index] = {r, g, b};
  p.set[index] = true;
  return true;
}

// Shade i of n: black at 0, the full colour at three quarters, the top colour
// at the last entry.
int Shade(int full, int top, int i, int n) {
  // Callers pass n of at least 8, so the divisor is never zero.
  double t = static_cast<double>(i) / (n - 1);
  constexpr double kKnee = 0.75;
  // With full 40, top 60 and n 8: i = 3 gives 24, i = 6 gives 49 and i = 7 gives 60.
  double v = t <= kKnee ? full * std::pow(t / kKnee, 0.9)
                        : full + (top - full) * (t - kKnee) / (1 - kKnee);
  return static_cast<int>(std::lround(v));
}

bool ParseLine(Palette& p, const std::string& text, const std::string& where) {
  // Without a '#', find returns npos and substr keeps the whole line.
  std::istringstream in(text.substr(0, text.find('#')));
  std::string word;
  if (!(in >> word)) return true;
  if (word == "entry") {
    int i, r, g, b;
    if (!(in >> i >> r >> g >> b)) return Fail(where, "entry needs INDEX RED GREEN BLUE");
    return SetEntry(p, i, r, g, b, where);
  }
  if (word == "section") {
    int s, first, groups, r, g, b, tr, tg, tb;
    if (!(in >> s >> first >> groups >> r >> g >> b >> tr >> tg >> tb))
      return Fail(where, "section needs NUMBER FIRST GROUPS and two colours");
    if (s < 0 || s >= kSectionSlots) return Fail(where, "section number out of range");
    if (first < kFirstSectionIndex) return Fail(where, "sections start at index 16 or above");
    // The end is exclusive: first 240 with 2 groups ends at 256 and fits, while 3 groups would
    // reach 264.
    if (groups < 1 || first + groups * 8 > kEntries) return Fail(where, "section does not fit");
    if (p.groups[s] != 0) return Fail(where, "section given twice");
    if (!Component(tr) || !Component(tg) || !Component(tb))
      return Fail(where, "component above 63");
    p.first[s] = first;
    p.groups[s] = groups;
    int n = groups * 8;
    for (int i = 0; i < n; ++i) {
      // Overlap with another section or a single entry is caught here, as an entry given twice.
      if (!SetEntry(p, first + i, Shade(r, tr, i, n), Shade(g, tg, i, n), Shade(b, tb, i, n),
                    where))
        return false;
    }
    return true;
  }
  if (word == "sections") {
    if (!(in >> p.num_sections)) return Fail(where, "sections needs a count");
    return true;
  }
  return Fail(where, "unknown word '" + word + "'");
}

// Low byte first: 300 becomes 0x2C, 0x01.
void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_palette SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  if (!source) {
    std::cerr << "make_palette: cannot read " << argv[1] << "\n";
    return 1;
  }
  Palette p;
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (!ParseLine(p, line, std::string(argv[1]) + ":" + std::to_string(number))) return 1;
  }
  for (int i = 0; i < kEntries; ++i) {
    if (!p.set[i]) {
      std::cerr << "make_palette: entry " << i << " has no colour\n";
      return 1;
    }
  }
  // Layout: 768 colour bytes, 2 for the count, then 64 each for first indices and group counts.
  std::vector<uint8_t> out;
  for (const auto& c : p.rgb)
    for (int v : c) out.push_back(static_cast<uint8_t>(v));
  Put16(out, p.num_sections);
  for (int v : p.first) Put16(out, v);
  for (int v : p.groups) Put16(out, v);
  std::ofstream file(argv[2], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // A failed open also leaves the stream in a failed state, so this test covers it too.
  if (!file) {
    std::cerr << "make_palette: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
