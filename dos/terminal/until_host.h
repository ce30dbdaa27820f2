// Stand-ins for what the host layer will hold once for every front end: code
// page 437, the BIOS key codes, the console-to-text writer and the real-time
// key script. This file goes when the host layer is there; nothing else in
// the terminal front end depends on how these are written.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/key_script.h"

namespace dos::until_host {

// BIOS codes and scan codes.
inline constexpr uint8_t kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9, kCtrlBackspace = 127;
inline constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
inline constexpr uint8_t kScanHome = 71, kScanEnd = 79, kScanPgUp = 73, kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82, kScanDel = 83;
inline constexpr uint8_t kScanF1 = 59, kScanF11 = 133, kScanF12 = 134;
// The PC's scan codes of the letters A..Z, for Alt+letter.
inline constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                            49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Code page 437: the character each code shows, and back (0: not in it).
uint32_t cp437_to_unicode(uint8_t code);
uint8_t unicode_to_cp437(uint32_t unicode);
// Appends c as UTF-8.
void append_utf8(std::string* out, uint32_t c);
// The ANSI colour number (0..7) of a text colour's low three bits.
int sgr_colour(int text_colour);
// A cell shows nothing but its background.
inline bool blank_character(uint8_t c) { return c == ' ' || c == 0 || c == 0xFF; }

// The last text screen for the normal screen: trailing blank rows and blanks
// left out, UTF-8, with ansi the colours as SGR sequences.
void write_text_screen(std::FILE* out, const Cell* cells, bool ansi);

// The key script in real time.
struct RealTimeScript {
  std::vector<ScriptEvent> events;
  size_t next = 0;
  // Delivers every event due by now_ms.
  void feed(uint64_t now_ms);
  // When the next event is due; UINT64_MAX when none is left.
  uint64_t next_due() const;
};

}  // namespace dos::until_host
