// ZENTAR: the application form. 25 fields, 13 shown at a time, each edited in
// place; a position bar at the left, the help line at the bottom and the small
// object above the fields.
#include <cstring>

#include "3d/global/3d.h"
#include "3d/global/glib_low.h"
#include "3d/global/keys.h"
#include "3d/global/misc.h"
#include "dos/keyboard.h"
#include "dos/transcript.h"
#include "zentar/zentar.h"

// The form's: the values typed (the save writes them, an opened application
// fills them), the field being edited and the first field on screen.
char Flds[kNumFields][kFieldBytes];
uint16_t CurField;
uint16_t TopField;
// The camera's angles and distance: the intro moves them step by step, the
// form sets its own; CalcPosition turns them into From.
double FromH, FromV, FromDist;

const char* const FldNames[kNumFields] = {
    "BBS Name",
    "City, State",
    "SysOp's Handle",
    "Real Name",
    "Voice Phone Number",
    "Number of Nodes",
    "Ringdown Installed",
    "BBS Phone Number",
    "BBS Software/Version",
    "Mailer Software/Ver.",
    "HD Storage Size",
    "Board Affiliations",
    "Your Time Zone",
    "Other Nets Carried",
    "BBS Acronym",
    "Best Time to Call",
    "Modem Operate 24 Hrs.",
    "Make/Model of Modem",
    "Modem Protocols",
    "Reference #1",
    "Reference #2",
    "Reference #3",
    "Board #1/Area Code",
    "Board #2/Area Code",
    "Board #3/Area Code",
};

const char* const FldHelps[kNumFields] = {
    "What's the name of your BBS?",
    "What's the location of your BBS (city, state)?",
    "What's your handle?",
    "What's your real name?",
    "What's your voice phone number?",
    "How many nodes does your BBS have?",
    "Do you have a ringdown installed (YES/NO)?",
    "What's the BBS phone number?",
    "What BBS software and version are your using?",
    "What mailer software and version are you using?",
    "What's your hard-disk storage size?",
    "What affiliations does your BBS have?",
    "What time zone are you in?",
    "What other nets do you carry?",
    "Enter an acronym for your BBS.",
    "What's the best time to call you voice?",
    "Does you modem operate 24 hours a day (YES/NO)?",
    "What's the make and model of your modem?",
    "What protocols does your modem support?",
    "Enter SysOps or users who will vouch for you.",
    "Enter SysOps or users who will vouch for you.",
    "Enter SysOps or users who will vouch for you.",
    "Enter the names and area codes of the best boards you're on.",
    "Enter the names and area codes of the best boards you're on.",
    "Enter the names and area codes of the best boards you're on.",
};

// The limits handed to GetEntry. The acronym, index 14, gets 8 and later names the saved file.
const int FldLens[kNumFields] = {30, 30, 30, 30, 12, 2,  3,  12, 30, 30, 20, 30, 10,
                                 30, 8,  30, 3,  30, 30, 30, 30, 30, 30, 30, 30};

namespace {

constexpr int kLastField = kNumFields - 1;
constexpr int kLabelX = 19;
constexpr int kValueGap = 24;  // from the label's left edge past its width
constexpr int kFirstRowY = 52;
constexpr int kRowHeight = 10;
constexpr int kTitleSection = 1, kQuestionSection = 2, kHelpSection = 3, kValueSection = 4;
// The position bar and its thumb.
constexpr int kBarLeft = 0, kBarRight = 9, kBarTop = 54, kBarBottom = 179;
// The bar spans 54 to 179; with the thumb 10 high, a travel of 115 takes its lower edge from 64 to
// exactly 179.
constexpr int kThumbHeight = 10, kThumbTravel = 115;
// The help line's band, and the band copied to show a message there.
constexpr int kHelpTop = 187, kHelpBottom = 199, kHelpCentreX = 159, kHelpCentreY = 193;
constexpr uint16_t kMessageBandOffset = 179 * kFrameWidth;
constexpr uint16_t kMessageBandLength = 20 * kFrameWidth;

// With TopField 3, field 5 lands at (5 - 3) * 10 + 52 = 72.
int RowY(int field) { return (field - TopField) * kRowHeight + kFirstRowY; }

void ShowHelpMessage(const char* text) {
  GFillBox(0, kHelpTop, kFrameWidth - 1, kHelpBottom, kColorBlack);
  DispText(kHelpCentreX, kHelpCentreY, text, kQuestionSection, 1, 1);
  GCopyBuf(kMessageBandOffset, kMessageBandLength);
  dos::transcript_line(text);
}

void MoveUp() {
  if (CurField == 0) return;
  --CurField;
  if (CurField < TopField) {
    --TopField;
    DispScreen();
  }
  Update();
}

// Down or Enter on the last field: the acronym check and the confirmation.
// Returns 1 when the form was confirmed and saved.
int CompleteForm() {
  // The acronym names the saved file, so without one the form stays open.
  if (Flds[kAcronymField][0] == '\0') {
    ShowHelpMessage("You need to enter a BBS acronym.");
    return 0;
  }
  ShowHelpMessage("Are ya sure you're done (Y/N)?");
  int key = dos::getch();
  // Any other key counts as no. What is still queued, such as the second code of an extended key,
  // is then dropped so that it does not reach the next field edit.
  if (key == 'Y' || key == 'y') {
    Done = 1;
    SaveForm();
    return 1;
  }
  while (dos::kbhit()) dos::getch();
  Update();
  GCopyBuf(0, kFrameBytes);
  return 0;
}

int MoveDown() {
  if (CurField >= kLastField) return CompleteForm();
  ++CurField;
  // With 13 rows and TopField 0, stepping from field 12 to 13 makes TopField 1. At the last field,
  // 24, TopField is 12, so DispScreen stays inside the tables.
  if (CurField >= TopField + kFieldsShown) {
    ++TopField;
    DispScreen();
  }
  Update();
  return 0;
}

}  // namespace

void SetSystem(int aSlot) {
  if (aSlot != 0) return;
  SetView(kEmblemLeft, kEmblemTop, kEmblemRight, kEmblemBottom);
  Init3D();
}

void PlaceEmblemCamera() {
  FromDist = 1.5;
  FromH = 70;
  FromV = 20;
  CalcPosition(FromH, FromV, FromDist, &From);
  Light = {-0.6, 0.3, 0.2};
}

void DispScreen() {
  GFillBox(0, 0, kFrameWidth - 1, kFrameHeight - 1, kColorBlack);
  if (Do3D == 1) {
    SetSystem(0);
    PlaceEmblemCamera();
    DispObject(0, 2);
  } else {
    DispText(159, 29, "ZENTAR-NET", kTitleSection, 1, 1);
  }
  for (int i = TopField; i < TopField + kFieldsShown; ++i) {
    char String[81] = {};
    std::strcpy(String, FldNames[i]);
    std::strcat(String, ":");
    DispText(kLabelX, RowY(i), String, kTitleSection, 0, 0);
    // Measured without the colon: a name 60 wide ends at 79 and its value starts at 84, which
    // leaves 5 for the colon. FormStep uses the same sum, so editing happens over the drawn value.
    int Width = CalcWidth(FldNames[i]);
    DispText(Width + kValueGap, RowY(i), Flds[i], kValueSection, 0, 0);
  }
}

void Update() {
  GFillBox(kBarLeft, kBarTop, kBarRight, kBarBottom, Sections[kValueSection] + 20);
  // Field 12 gives 12 * 115 / 24 = 57 and field 24 gives 115. The divisor is the last field's
  // index and must change with kNumFields.
  uint16_t t = static_cast<uint16_t>(static_cast<uint16_t>(CurField * kThumbTravel) / 24);
  GFillBox(kBarLeft, kBarTop + t, kBarRight, kBarTop + kThumbHeight + t,
           Sections[kTitleSection] + 20);
  GFillBox(0, kHelpTop, kFrameWidth - 1, kHelpBottom, kColorBlack);
  DispText(kHelpCentreX, kHelpCentreY, FldHelps[CurField], kHelpSection, 1, 1);
}

int FormStep() {
  int Width = CalcWidth(FldNames[CurField]);
  dos::transcript_field_place(CurField + 1, kNumFields, FldHelps[CurField]);
  HandOverForm();
  int key = GetEntry(Width + kValueGap, RowY(CurField), Flds[CurField], FldLens[CurField],
                     kValueSection, kColorBlack, 1);
  KeepForm();
  switch (key) {
    case kKeyEsc: return 1;
    case kKeyUp: MoveUp(); return 0;
    case kKeyDown:
    case kKeyEnter: return MoveDown();
    default: return 0;  // F1 to F10: the same field again
  }
}
