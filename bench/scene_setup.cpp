/*
 * Sets up and clears away the global state that drawing benchmarks share: heap, data directory,
 * graphics buffer and object buffers. SceneBegin comes before either object is made or loaded, and
 * SceneEnd gives the buffers back. IntroBegin and IntroEnd do the same for the whole intro, which
 * the functions after them drive through SetupAction and DoAction.
 */
#include "bench/scene_setup.h"

#include <cmath>
#include <cstdio>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"
#include "dos/keyboard.h"
#include "zentar/zentar.h"

namespace {

int16_t Print(const char* Str1, const char* Str2) {
  std::fprintf(stderr, "%s %s\n", Str1, Str2);
  return 0;
}

}  // namespace

void SceneBegin() {
  dos::far_heap_configure(dos::kMaxArenaBytes);
  dos::set_data_dir(ZENTAR_DATA_DIR);
  SetBufReport(Print);
  AllocGraphicsBuf();
  GSetClip(0, 0, 319, 199);
  for (int s = 0; s < kNumSectionSlots; ++s) {
    // Starts run from 16 to 208 in steps of 32 and repeat after seven slots.
    Sections[s] = static_cast<int16_t>(16 + 32 * (s % 7));
    SectionSizes[s] = 4;
  }
  InitBufs(100, 8, 5000);  // room for 25,000 faces and their vertexes
  AllocObjectBufTypes(0);
}

void SceneEnd() {
  UninitBufs();
  FreeGraphicsBuf();
  SetBufReport(nullptr);
  dos::set_data_dir("");
}

// Returns the faces really made, rounded down to whole rings of 20: 1000 gives 50 rings, 1010 also
// 1000 faces, under 20 none.
int MakeGridObject(int faces) {
  // around x tube cells on a torus; each cell two faces.
  const int tube = 10;
  const int around = faces / (2 * tube);
  const double major = 0.5, minor = 0.15, pi = 3.14159265358979323846;
  // Vertexes and faces are numbered from 0 below, so both types start anew.
  FreeBufType(0);
  AllocBufType(0, sizeof(TVertex));
  FreeBufType(1);
  AllocBufType(1, sizeof(TPlane));
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < tube; ++j) {
      const double t = 2 * pi * i / around, f = 2 * pi * j / tube;
      TVertex v{{std::cos(t) * (major + minor * std::cos(f)),
                 std::sin(t) * (major + minor * std::cos(f)), minor * std::sin(f)}};
      AddBufVal(0);
      SetBufVal(0, static_cast<uint16_t>(i * tube + j), &v, sizeof v);
    }
  }
  int made = 0;
  auto index = [&](int i, int j) {
    // Wrapping closes the torus: with 50 rings, index(50, 10) is vertex 0 again.
    return static_cast<uint16_t>((i % around) * tube + (j % tube));
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < tube; ++j) {
      TPlane a{0, {index(i, j), index(i + 1, j), index(i + 1, j + 1)}, index(i, j), 5};
      TPlane b{0, {index(i, j), index(i + 1, j + 1), index(i, j + 1)}, index(i, j), 5};
      for (const TPlane* p : {&a, &b}) {
        AddBufVal(1);
        SetBufVal(1, static_cast<uint16_t>(made++), p, sizeof *p);
      }
    }
  }
  return made;
}

int LoadShippedObject() { return Load3DObject("ZENTAR.3D", 0) == 1; }

bool IntroBegin() {
  dos::far_heap_configure(dos::kDefaultHeapBytes);
  dos::set_data_dir(ZENTAR_DATA_DIR);
  dos::clear_key_queue();
  SetBufReport(Print);
  AllocGraphicsBuf();
  GSetMode(19);
  LoadPalette("PALETTE.DAT");
  LoadNewFont("FONTLOW.DAT");
  SetupObjectBufs();
  Do3D = 1;
  CurAction = kIntroAction;
  return Frame != nullptr && Load3DObject("ZENTAR.3D", 0) == 1;
}

void IntroEnd() {
  UninitBufs();
  FreeGraphicsBuf();
  GSetMode(3);
  dos::clear_key_queue();
  CurAction = kIntroAction;
  CurSubAction = kApproachPhase;
  SetBufReport(nullptr);
  dos::set_data_dir("");
}

void RunWholeIntro() {
  // Queued beforehand, since nothing can type while the loop runs.
  dos::push_key(' ');
  SetupAction();
  while (CurAction == kIntroAction) DoAction();
}

void RunToShadowPhase() {
  SetupAction();
  while (CurSubAction != kShadowTurnPhase) DoAction();
}

// Call after RunToShadowPhase; when the phase ends it is rewound, so steps can be repeated without
// limit.
void ShadowStep() {
  DoAction();
  if (CurSubAction == kRisePhase) {
    CurSubAction = kShadowTurnPhase;
    PassOnce = 0;
    FromV = 40;
  }
}
