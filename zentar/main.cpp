// ZENTAR: start-up in the text console, the graphics loop, and the farewell.
#include <cstdio>
#include <cstring>
#include <string>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/keys.h"
#include "dos/clock.h"
#include "dos/console.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"
#include "dos/keyboard.h"
#include "dos/system/report.h"
#include "dos/vga.h"
#include "zentar/settings.h"
#include "zentar/zentar.h"

namespace {

// The handle is kept in the program's data raised by this amount, byte by
// byte, and lowered again at the very start of the run.
constexpr uint8_t kScrambleAmount = 0x2F;
static_assert(sizeof(ZENTAR_HANDLE) == 7, "the handle has six characters");

constexpr char Scrambled(int i) {
  return static_cast<char>(static_cast<uint8_t>(ZENTAR_HANDLE[i]) + kScrambleAmount);
}

// Console colours of the start-up and the farewell.
constexpr int kBlack = 0, kLightGrey = 7, kLightGreen = 10;

// The buffer type of slot 0's faces.
constexpr int16_t kObjectFaces = 1;

// A letter with at least one dot inside its width: a font without one leaves
// every text of the graphics screens invisible.
bool AnyDrawableLetter() {
  for (const TLetter& letter : TheFont)
    for (int col = 0; col < letter.Size && col < 8; ++col)
      for (int row = 0; row < 8; ++row)
        if (letter.Dots[col][row] != 0) return true;
  return false;
}

// Where a data file was read from and how much of it, for a line about what
// it holds: "(read from data/FONTLOW.DAT, 5 bytes)", or with the bytes it
// should have: "(read from data/FONTLOW.DAT, 5 of its 6175 bytes)".
std::string ReadFrom(const char* name, size_t whole = 0) {
  const dos::DataFileRead read = dos::data_file_read(name);
  return "(read from " + read.path + ", " + std::to_string(read.bytes) +
         (whole > 0 ? " of its " + std::to_string(whole) : "") + " bytes)";
}

// The font's letters that texts use: codes 33 up to 127, 95 letters of 65
// bytes (the table has room for 100).
constexpr size_t kFontBytesUsed = (127 - 33 + 1) * sizeof(TLetter);

// A font that draws nothing, or that is cut short, is said with the file
// that was read: a stray file in the current folder wins over the data.
void CheckFont() {
  const dos::DataFileRead read = dos::data_file_read("FONTLOW.DAT");
  if (!AnyDrawableLetter())
    dos::report("FONTLOW.DAT holds no drawable letter " + ReadFrom("FONTLOW.DAT") +
                ": the texts of the graphics screens will not show");
  else if (read.bytes < kFontBytesUsed)
    dos::report("FONTLOW.DAT is short " + ReadFrom("FONTLOW.DAT", kFontBytesUsed) +
                ": the letters it lacks will not show");
}

// The palette cut short leaves the colours and sections it lacks black and empty.
void CheckPalette() {
  if (dos::data_file_read("PALETTE.DAT").bytes < static_cast<size_t>(kPaletteFileBytes))
    dos::report("PALETTE.DAT is short " + ReadFrom("PALETTE.DAT", kPaletteFileBytes) +
                ": the colours it lacks are black");
}

void UnscrambleName() {
  for (int i = 0; i < 6; ++i)
    Name[i] = static_cast<char>(static_cast<uint8_t>(Name[i]) - kScrambleAmount);
}

void ReportHeapAndFrame() {
  char String[81] = {};
  dos::textcolor(kLightGrey);
  std::snprintf(String, sizeof String, "Heap size: 0x%lX\r\n", dos::farcoreleft());
  dos::cprintf(String);
  AllocGraphicsBuf();
  if (Buffer != nullptr) {
    std::memset(String, 0, sizeof String);
    std::snprintf(String, sizeof String, "Screen buffer created at: %04X:%04X\r\n\r\n",
                  dos::far_segment(Buffer), dos::far_offset(Buffer));
    dos::cprintf(String);
  } else {
    // Every graphics screen is built in the frame: without it there is
    // nothing to draw into, so the run ends here.
    FatalError("Not enough memory for the screen buffer!");
  }
}

void LoadObject() {
  SetupObjectBufs();
  int16_t loaded = Load3DObject("ZENTAR.3D", 0);
  if (loaded == 0) FatalError("Could not open file: ZENTAR.3D");
  if (loaded == kObjectNoMemory) FatalError("Not enough memory for the object: ZENTAR.3D");
  if (loaded < 0) FatalError("Damaged object file, not loaded: ZENTAR.3D");
}

void StartUp() {
  UnscrambleName();
  dos::delay(0);
  std::memset(Flds, 0, sizeof Flds);
  TakeOpenedApplication();
  WarnIfSaveFolderUnwritable();
  BeginKeepingForm();
  dos::clrscr();
  char String[81] = {};
  std::snprintf(String, sizeof String, "%s: Courtesies of %s", "ZENTAR-NET Application", Name);
  DispTitle(String);
  dos::textcolor(kLightGrey);
  dos::gotoxy(1, 3);
  dos::textbackground(kBlack);
  Do3D = HandleCPU(0);
  ReportHeapAndFrame();
  LoadNewFont("FONTLOW.DAT");
  CheckFont();
  dos::textcolor(kLightGrey);
  LoadObject();
  if (GetNumVals(kObjectFaces) == 0)
    dos::report("ZENTAR.3D holds no face " + ReadFrom("ZENTAR.3D") + ": the object will not show");
  dos::textcolor(kLightGrey);
  dos::cprintf("Hit any key...\r\n");
  dos::getch();
  GSetMode(dos::kModeGraphics);
  LoadPalette("PALETTE.DAT");
  CheckPalette();
  CurAction = kIntroAction;
  SetupAction();
  while (dos::kbhit()) dos::getch();
  Done = 0;
}

// The intro's key: Esc leaves (true), any other key shows the form.
bool IntroKey() {
  if (!dos::kbhit()) return false;
  int Input = dos::getch();
  if (Input == 0) Input = dos::getch() + kExtendedKeyBase;
  if (Input == kKeyEsc) return true;
  ProcessInput(Input);
  return false;
}

void MainLoop() {
  for (;;) {
    if (CurAction == kIntroAction && IntroKey()) return;
    if (CurAction == kFormAction && FormStep() != 0) return;
    DoAction();
  }
}

void Farewell() {
  UninitBufs();
  FreeGraphicsBuf();
  GSetMode(dos::kModeText);
  dos::textcolor(kLightGrey);
  dos::cprintf("Well, what'd ya think? Send any comments, suggestions, or requests to\r\n");
  dos::textcolor(kLightGreen);
  dos::cprintf(Name);
  dos::textcolor(kLightGrey);
  dos::cprintf(" (which happens to be me) at Quorvale, " ZENTAR_HQ_PHONE ".\r\n\r\n");
  if (Done == 1) {
    char FileName[81];
    AppFileName(Flds[kAcronymField], FileName);
    dos::cprintf("Anyway, you be done dude. The application is saved as ");
    dos::textcolor(kLightGreen);
    dos::cprintf(FileName);
    dos::textcolor(kLightGrey);
    dos::cprintf(". Just\r\n");
    dos::cprintf("upload it to Quorvale, " ZENTAR_HQ_PHONE ".\r\n");
  }
}

}  // namespace

// The main loop's: what it runs (the renderer reads it too), whether the 3D
// drawing is there (HandleCPU's answer), and whether the form was saved.
uint16_t CurAction;
int Do3D;
int Done;
// The author's handle, scrambled in the image and put right as main starts.
char Name[7] = {Scrambled(0), Scrambled(1), Scrambled(2), Scrambled(3),
                Scrambled(4), Scrambled(5), '\0'};

void SetupObjectBufs() {
  InitBufs(kMaxBufs, kMaxBufTypes, kBufSize);
  AllocObjectBufTypes(0);
}

void ProcessInput(int) {
  if (CurAction != kIntroAction) return;
  CurAction = kFormAction;
  SetupAction();
}

void ZentarMain() {
  StartUp();
  MainLoop();
  Farewell();
}
