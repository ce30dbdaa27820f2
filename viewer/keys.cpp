// ZENTAR-VIEW: the keys. Arrows turn the camera by whole degrees, PgUp and
// PgDn move it nearer and farther, S shows or hides the shadow, F5 loads the
// file again, Esc ends. (PrintScreen is the front end's: it saves what is
// shown.)
#include <cmath>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/keys.h"
#include "dos/system/report.h"
#include "viewer/layout.h"
#include "viewer/viewer.h"

namespace view {
namespace {

constexpr int kKeyLeft = 75 + kExtendedKeyBase;
constexpr int kKeyRight = 77 + kExtendedKeyBase;
constexpr int kKeyPgUp = 73 + kExtendedKeyBase;
constexpr int kKeyPgDn = 81 + kExtendedKeyBase;
constexpr int kKeyF5 = 63 + kExtendedKeyBase;
constexpr double kFullTurn = 360;

// An angle turned by whole degrees and brought back into 0 up to 360.
void Turn(double* angle, int degrees) {
  *angle += degrees;
  if (*angle < 0)
    *angle += kFullTurn;
  else if (*angle >= kFullTurn)
    *angle -= kFullTurn;
}

// A tenth of a unit nearer or farther; a whole unit from 10 on.
void Move(int direction) {
  const double step = TheScene.dist + direction * 0.05 >= 10 ? 1.0 : 0.1;
  const double dist = std::round((TheScene.dist + direction * step) * 100) / 100;
  if (dist >= kMinDist && dist <= kMaxDist) TheScene.dist = dist;
}

}  // namespace

void LoadFile() {
  TheFile.result = Load3DObject(TheFile.file.c_str(), 0);
  TheFile.vertexes = GetNumVals(0);
  TheFile.faces = GetNumVals(1);
  // A file that cannot be opened the machine has named on standard error
  // already, with where it looked and why; the other failures are said here.
  if (TheFile.result != 1 && TheFile.result != 0) {
    dos::report(LoadMessage(TheFile.result, TheFile.file));
  }
}

bool HandleKey(int code) {
  switch (code) {
    case kKeyEsc: return false;
    case kKeyLeft: Turn(&TheScene.h, -1); break;
    case kKeyRight: Turn(&TheScene.h, 1); break;
    case kKeyUp: Turn(&TheScene.v, 1); break;
    case kKeyDown: Turn(&TheScene.v, -1); break;
    case kKeyPgUp: Move(-1); break;
    case kKeyPgDn: Move(1); break;
    case 's':
    case 'S': TheScene.shadow = !TheScene.shadow; break;
    case kKeyF5: LoadFile(); break;
    default: return true;  // not a key of the viewer: nothing to redraw
  }
  DrawScreen();
  return true;
}

}  // namespace view
