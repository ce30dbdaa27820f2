// render_scene: draws the shipped object as the form and the intro show it
// and writes the frames as PNG files, to look at while shaping the object.
//
//   render_scene OUTDIR
//
// Writes form.png and intro_NNN_pP.png (steps of the intro as it runs, P its
// phase), each three times the frame's size.
#include <cstdio>
#include <string>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/far_heap.h"
#include "dos/system/data_files.h"
#include "dos/host/png_image.h"
#include "dos/keyboard.h"
#include "dos/vga.h"
#include "zentar/zentar.h"

namespace {

std::string g_out;

int16_t Print(const char* a, const char* b) {
  std::fprintf(stderr, "%s %s\n", a, b);
  return 0;
}

void Save(const std::string& name, const uint8_t* pixels) {
  constexpr int kScale = 3;
  const dos::DacEntry* dac = dos::dac_entries();
  std::vector<uint8_t> rgb(kFrameBytes * 3 * kScale * kScale);
  for (int y = 0; y < kFrameHeight * kScale; ++y) {
    for (int x = 0; x < kFrameWidth * kScale; ++x) {
      const dos::DacEntry& e = dac[pixels[(y / kScale) * kFrameWidth + x / kScale]];
      uint8_t* p = &rgb[(y * kFrameWidth * kScale + x) * 3];
      p[0] = dos::dac_to_8bit(e.red);
      p[1] = dos::dac_to_8bit(e.green);
      p[2] = dos::dac_to_8bit(e.blue);
    }
  }
  dos::write_rgb_png(g_out + "/" + name, rgb.data(), kFrameWidth * kScale, kFrameHeight * kScale);
}

void Form() {
  CurAction = kFormAction;
  GFillBox(0, 0, 319, 199, 0);
  SetView(70, -19, 248, 73);
  Init3D();
  CalcPosition(70, 20, 1.5, &From);
  Light = {-0.6, 0.3, 0.2};
  DispObject(0, 2);
  Save("form.png", Frame);
}

// The intro as the program runs it, saving what the screen shows at every
// 12th step and at each step of the rise.
void Intro() {
  Do3D = 1;
  CurAction = kIntroAction;
  SetupAction();
  dos::push_key(' ');  // the credits' key, read when they are shown
  for (int step = 0; CurAction == kIntroAction; ++step) {
    DoAction();
    if (step % 12 == 0 || CurSubAction == kRisePhase) {
      char name[32];
      std::snprintf(name, sizeof name, "intro_%03d_p%d.png", step, CurSubAction);
      Save(name, dos::video_memory());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_scene OUTDIR\n");
    return 2;
  }
  g_out = argv[1];
  dos::set_data_dir(ZENTAR_DATA_DIR);
  SetBufReport(Print);
  AllocGraphicsBuf();
  GSetMode(19);
  LoadPalette("PALETTE.DAT");
  SetupObjectBufs();
  if (Load3DObject("ZENTAR.3D", 0) != 1) {
    std::fprintf(stderr, "render_scene: ZENTAR.3D not loaded\n");
    return 1;
  }
  std::printf("%u vertexes, %u faces\n", GetNumVals(0), GetNumVals(1));
  Form();
  Intro();
  UninitBufs();
  FreeGraphicsBuf();
  return 0;
}
