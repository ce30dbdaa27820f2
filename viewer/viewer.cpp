// ZENTAR-VIEW: start-up, the loop and the end. The loop polls the keyboard
// and the mouse with GetInput: a key goes to the key handler, a button press
// to the field under the pointer; a release changes nothing.
#include "viewer/viewer.h"

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/mouse.h"
#include "dos/vga.h"
#include "viewer/layout.h"
#include "zentar/zentar.h"

namespace view {

// The viewer's: the scene the fields edit (camera, light, sides, size) and
// the object file shown; the key and field handlers change them.
Scene TheScene;
Loaded TheFile;

namespace {

constexpr int16_t kEitherButton = 2;
constexpr int kInputPress = -1;

// The object file named on the command line.
std::string g_file = "ZENTAR.3D";

void StartUp() {
  // Without a coprocessor there is nothing to view: the gate refuses the run.
  Do3D = HandleCPU(1);
  AllocGraphicsBuf();
  if (Buffer == nullptr) FatalError("Not enough memory for the screen buffer!");
  LoadNewFont("FONTLOW.DAT");
  // The typed buffers as the program has them: room for two object slots.
  InitBufs(kMaxBufs, kMaxBufTypes, kBufSize);
  AllocObjectBufTypes(0);
  GSetMode(dos::kModeGraphics);
  LoadPalette("PALETTE.DAT");
  TheScene = Scene{kStartH,      kStartV,     kStartDist, kStartLightX, kStartLightY,
                   kStartLightZ, kStartSides, kStartSize, false};
  TheFile = Loaded{};
  TheFile.file = g_file;
  LoadFile();
}

void Loop(bool mouse) {
  for (;;) {
    const int code = GetInput(kEitherButton);
    if (code == kInputPress && mouse) {
      int16_t x, y;
      GetMouseCoords(&x, &y);
      if (ClickFields(x, y)) DrawScreen();
    } else if (code > 0 && !HandleKey(code)) {
      return;
    }
  }
}

void ShutDown(bool mouse) {
  if (mouse) HideMouse();
  UninitBufs();
  FreeGraphicsBuf();
  GSetMode(dos::kModeText);
}

}  // namespace

void SetObjectFile(const std::string& name) { g_file = name; }

void ViewerMain() {
  StartUp();
  const bool mouse = InitMouse() == 1;
  DrawScreen();
  Loop(mouse);
  ShutDown(mouse);
}

}  // namespace view
