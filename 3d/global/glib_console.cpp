// GLIBLOW: the console title bar, fatal errors and the processor gate.
#include <cstring>

#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/console.h"
#include "dos/exit.h"
#include "dos/vga.h"

namespace {

// Console colours used here.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kLightRed = 12, kYellow = 14,
              kWhite = 15;
// Widest text that fits a bar: the bar's 80 columns less the one it starts in.
constexpr size_t kBarText = 79;

void WriteBlankBar() {
  char BlankLine[81];
  std::memset(BlankLine, ' ', 80);
  BlankLine[80] = '\0';
  dos::cprintf(BlankLine);
}

// The first kBarText characters of text, so a long text cannot run onto the
// next row.
void WriteCut(const char* text) {
  char line[kBarText + 1];
  std::strncpy(line, text, kBarText);
  line[kBarText] = '\0';
  dos::cprintf(line);
}

}  // namespace

void DispTitle(const char* pTitleStr) {
  dos::textbackground(kBlue);
  WriteBlankBar();
  dos::textcolor(kWhite);
  size_t n = std::strlen(pTitleStr);
  if (n > kBarText) n = kBarText;
  dos::gotoxy(40 - static_cast<int>(n / 2), 1);
  WriteCut(pTitleStr);
}

void FatalError(const char* String) {
  GSetMode(3);
  dos::textbackground(kRed);
  WriteBlankBar();
  dos::textcolor(kYellow);
  dos::gotoxy(2, 1);
  WriteCut(String);
  dos::textbackground(kBlack);
  dos::textcolor(kLightGrey);
  dos::gotoxy(1, 3);
  // A failure ends with a failure status, so that callers can tell.
  dos::exit_program(dos::kExitFatal);
}

namespace {

const char* ProcessorLine(uint8_t code) {
  switch (code) {
    case 1: return "8086/8088 processor detected.\r\n";
    case 2: return "80286 processor detected.\r\n";
    case 3: return "80386DX/80386SX processor detected.\r\n";
    case 4: return "80486DX/80486SX processor detected.\r\n";
    default: return "";
  }
}

const char* CoprocessorLine(uint8_t code) {
  switch (code) {
    case 0: return "No math coprocessor detected.\r\n";
    case 1: return "8087 math coprocessor detected.\r\n";
    case 2: return "80287 math coprocessor detected.\r\n";
    case 3: return "80387DX/80387SX math coprocessor detected.\r\n";
    case 4: return "80487DX/80487SX math coprocessor detected.\r\n";
    default: return "";
  }
}

[[noreturn]] void Refuse(const char* reason) {
  dos::cprintf(reason);
  dos::cprintf("So long...\r\n");
  dos::exit_program(dos::kExitFatal);
}

}  // namespace

int16_t HandleCPU(int16_t MathRequired) {
  uint8_t Processor = 0, Coprocessor = 0;
  GetCPUType(&Processor, &Coprocessor);
  dos::textcolor(kLightGrey);
  dos::cprintf(ProcessorLine(Processor));
  dos::cprintf(CoprocessorLine(Coprocessor));
  if (Processor < 3) {
    dos::textcolor(kLightRed);
    Refuse("\r\nA 386 processor is required to run this program.\r\n");
  }
  int16_t Do3D = 1;
  if (Coprocessor < 3) {
    dos::textcolor(kLightRed);
    dos::cprintf("\r\nAn adequate math coprocessor is not present.\r\n");
    dos::cprintf("3D functions will not be available.\r\n");
    if (MathRequired != 0) Refuse("\r\nA math-coprocessor is required to run this program.\r\n");
    Do3D = 0;
  }
  dos::cprintf("\r\n");
  return Do3D;
}
