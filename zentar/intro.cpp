// ZENTAR: the intro. The camera spirals in with the light riding on it (phase
// 0), the light sweeps round and closes in (1) and flashes, the shadow falls
// while the camera circles once more (2), the camera rises over a brightening
// sky (3), and the credits wait for a key before the form.
#include "3d/global/3d.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/clock.h"
#include "dos/keyboard.h"
#include "dos/transcript.h"
#include "zentar/zentar.h"

// The intro's: the light's angles and distance from the sweep on, its phase
// (the renderer reads it too, to mark the light in the sweep), and whether the
// shadow turn has passed its window once.
double LightH, LightV, LightDist;
uint16_t CurSubAction;
int PassOnce;

namespace {

// The view's band of rows: copied each step of phases 0 to 2, then cleared.
constexpr uint16_t kBandOffset = 24 * kFrameWidth;
constexpr uint16_t kBandLength = 150 * kFrameWidth;
constexpr int kBandTop = 24, kBandClearBottom = 174;
constexpr int kTitleSection = 1;
constexpr unsigned kFlashMs = 40;

void PlaceCamera() { CalcPosition(FromH, FromV, FromDist, &From); }
void PlaceLight() { CalcPosition(LightH, LightV, LightDist, &Light); }

void TurnCamera() {
  FromH = FromH - 3;
  if (FromH < 0) FromH += 360;
}

// Each step removes a 25th of the distance beyond 3.7.
void CloseInCamera() { FromDist = FromDist - (FromDist - 3.7) / 25; }

void FillFrame(int colour) { GFillBox(0, 0, kFrameWidth - 1, kFrameHeight - 1, colour); }

void ShowAndClear() {
  if (CurSubAction == kRisePhase) {
    GCopyBuf(0, kFrameBytes);
    FillFrame(static_cast<int>(Sections[kTitleSection] + (FromV - 40) * 32 / 50));
  } else {
    GCopyBuf(kBandOffset, kBandLength);
    GFillBox(0, kBandTop, kFrameWidth - 1, kBandClearBottom, kColorBlack);
  }
}

void Approach() {
  CloseInCamera();
  TurnCamera();
  PlaceCamera();
  Light = From;
  if (FromDist <= 7) {
    CurSubAction = kLightSweepPhase;
    LightH = FromH;
    LightV = 50;
    LightDist = FromDist;
  }
}

void Flash() {
  FillFrame(kColorFlash);
  GCopyBuf(0, kFrameBytes);
  dos::delay(kFlashMs);
  FillFrame(kColorBlack);
  GCopyBuf(0, kFrameBytes);
}

void LightSweep() {
  TurnCamera();
  if (FromDist > 4) CloseInCamera();
  PlaceCamera();
  LightH = LightH + 5;
  if (LightH > 360) LightH -= 360;
  if (LightDist > 2) LightDist = LightDist - (LightDist - 1.8) / 20;
  PlaceLight();
  if (LightDist <= 2 && LightH > 80 && LightH <= 85) {
    CurSubAction = kShadowTurnPhase;
    PassOnce = 0;
    LightH = 87;
    PlaceLight();
    Flash();
  }
}

void ShadowTurn() {
  TurnCamera();
  if (FromDist > 4) CloseInCamera();
  PlaceCamera();
  // FromH moves in steps of 3 from 21, so this window holds only 90.
  if (FromH > 88.5 && FromH <= 91.5) {
    if (PassOnce == 0) {
      PassOnce = 1;
    } else {
      CurSubAction = kRisePhase;
      FromH = 90;
      FromV = FromV + 1;
    }
  }
}

void Credits() {
  DispObject(1, 2);
  FontInverse = 1;
  DispText(20, 149, "Headquarters: Quorvale", kTitleSection, 0, 0);
  DispText(20, 159, "Net Sponser: Ravelock", kTitleSection, 0, 0);
  DispText(20, 169, "Program coding: Pelkin", kTitleSection, 0, 0);
  FontInverse = 0;
  GCopyBuf(0, kFrameBytes);
  dos::transcript_screen_words();
  // The screen shows no prompt; a listener is told that the credits wait,
  // and that here even Esc goes on rather than leaving.
  dos::transcript_line("Any key starts the application form.");
  // Any key, consumed whole, starts the form.
  if (dos::getch() == 0) dos::getch();
  CurAction = kFormAction;
  SetupAction();
}

void Rise() {
  FromV = FromV + 2;
  PlaceCamera();
  if (FromV > 80) Credits();
}

}  // namespace

void SetupAction() {
  if (CurAction == kIntroAction && Do3D == 1) {
    dos::transcript_line(
        "The ZENTAR-NET intro is playing: any key skips it to the application form, Esc "
        "leaves.");
  } else if (CurAction == kIntroAction) {
    // Without 3D the screen holds the title alone and waits: nothing plays.
    dos::transcript_line(
        "ZENTAR-NET, without the 3D intro: any key goes on to the application form, Esc leaves.");
  } else if (CurAction == kFormAction) {
    dos::transcript_line(
        "The application form, 25 fields: Enter or Down goes to the next field, Up to the one "
        "before, Esc leaves without saving.");
  }
  if (CurAction == kIntroAction && Do3D == 1) {
    FromDist = 50;
    FromV = 40;
    FromH = 21;
    PlaceCamera();
    Light = From;
    SetView(0, 24, 319, 174);
    Init3D();
    CurSubAction = kApproachPhase;
    GCopyBuf(0, kFrameBytes);
  } else if (CurAction == kIntroAction) {
    DispText(159, 99, "ZENTAR-NET", kTitleSection, 1, 1);
    GCopyBuf(0, kFrameBytes);
  } else if (CurAction == kFormAction) {
    DispScreen();
    Update();
    GCopyBuf(0, kFrameBytes);
    CurField = 0;
  }
}

void DoAction() {
  if (CurAction != kIntroAction || Do3D != 1) return;
  if (CurSubAction == kShadowTurnPhase || CurSubAction == kRisePhase) DispObject(1, 2);
  DispObject(0, 2);
  ShowAndClear();
  switch (CurSubAction) {
    case kApproachPhase: Approach(); break;
    case kLightSweepPhase: LightSweep(); break;
    case kShadowTurnPhase: ShadowTurn(); break;
    case kRisePhase: Rise(); break;
    default: break;
  }
}
