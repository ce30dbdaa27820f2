// Fuzz target: the object file. The typed buffers are set up once as the
// program does; every input is loaded into slot 0 with Load3DObject and what
// loaded is drawn, shadow pass then object pass, on the form's view and on
// the intro's, in each intro phase, from cameras near, far, below the ground
// and straight overhead, with the light near the object and high above it.
#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "fuzz/fuzz_support.h"
#include "zentar/zentar.h"

namespace {

struct Shot {
  uint16_t action, sub_action;
  double h, v, dist;  // camera angles (degrees) and distance
  XYZ light;
};

constexpr XYZ kLightNear{-0.6, 0.3, 0.2};
constexpr XYZ kLightAbove{0.0, 0.0, 10.0};

constexpr Shot kFormShots[] = {
    {kFormAction, 0, 70, 20, 1.5, kLightNear},
    {kFormAction, 0, 250, -30, 0.3, kLightAbove},
};
constexpr Shot kIntroShots[] = {
    {kIntroAction, kApproachPhase, 300, 10, 6, kLightNear},
    {kIntroAction, kLightSweepPhase, 45, 60, 2.5, kLightAbove},
    {kIntroAction, kShadowTurnPhase, 180, 5, 0.05, kLightAbove},
    {kIntroAction, kRisePhase, 0, 90, 3, kLightNear},
};

void SetUpScene() {
  LoadNewFont(fuzz::BuiltDataFile("FONTLOW.DAT").c_str());
  LoadPalette(fuzz::BuiltDataFile("PALETTE.DAT").c_str());
  SetupObjectBufs();
}

void Take(const Shot& shot) {
  CurAction = shot.action;
  CurSubAction = shot.sub_action;
  CalcPosition(shot.h, shot.v, shot.dist, &From);
  Light = shot.light;
  DispObject(1, 2);
  DispObject(0, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SetUpMachine(), SetUpScene(), true);
  (void)ready;
  const char* path = fuzz::WriteInputFile(data, size);
  fuzz::ClearFrame();

  // The depth order is kept between drawings; start every input without one
  // so that a run depends on its input alone.
  FreeBufType(3);
  AllocBufType(3, sizeof(TOrder));

  Load3DObject(path, 0);

  SetSystem(0);
  for (const Shot& shot : kFormShots) Take(shot);

  SetView(0, 24, 319, 174);
  Init3D();
  // The object pass of phase 2 first: it draws with the order as it stands.
  CurAction = kIntroAction;
  CurSubAction = kShadowTurnPhase;
  CalcPosition(120, 30, 2, &From);
  DispObject(0, 2);
  for (const Shot& shot : kIntroShots) Take(shot);

  fuzz::CheckFrameBlock("object drawing");
  return 0;
}
