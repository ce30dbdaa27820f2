// render_scene: draws the shipped object as the form and the intro show it
// and writes the frames as PNG files, to look at while shaping the object.
//
//   render_scene OUTDIR
//
// Writes form.png and intro_NNN.png (the intro's steps worked through as it
// does), each three times the frame's size.
#include <cstdio>
#include <string>
#include <vector>

#include "3d/global/3d.h"
#include "3d/global/buffer.h"
#include "3d/global/glib_low.h"
#include "3d/global/misc.h"
#include "dos/far_heap.h"
#include "dos/files.h"
#include "dos/host/png_image.h"
#include "dos/vga.h"
#include "zentar/zentar.h"

namespace {

// Plays the form and the intro through the program's own drawing code. main sets up the buffers,
// palette and object; Form and Intro then set the shared camera, light and view, DispObject draws
// into Frame, and Save turns the frame into a picture under g_out, which main fills in before any
// drawing.
std::string g_out;

int16_t Print(const char* a, const char* b) {
  std::fprintf(stderr, "%s %s\n", a, b);
  return 0;
}

// Frame holds palette indexes, so the colours are those in the DAC at the time of the call. Each
// pixel becomes a 3 by 3 block: output columns 3 to 5 read frame column 1.
void Save(const std::string& name) {
  constexpr int kScale = 3;
  const dos::DacEntry* dac = dos::dac_entries();
  std::vector<uint8_t> rgb(kFrameBytes * 3 * kScale * kScale);
  for (int y = 0; y < kFrameHeight * kScale; ++y) {
    for (int x = 0; x < kFrameWidth * kScale; ++x) {
      const dos::DacEntry& e = dac[Frame[(y / kScale) * kFrameWidth + x / kScale]];
      uint8_t* p = &rgb[(y * kFrameWidth * kScale + x) * 3];
      p[0] = dos::dac_to_8bit(e.red);
      p[1] = dos::dac_to_8bit(e.green);
      p[2] = dos::dac_to_8bit(e.blue);
    }
  }
  dos::write_rgb_png(g_out + "/" + name, rgb.data(), kFrameWidth * kScale, kFrameHeight * kScale);
}

void Form() {
  CurAction = 1;
  GFillBox(0, 0, 319, 199, 0);
  SetView(70, -19, 248, 73);
  Init3D();
  CalcPosition(70, 20, 1.5, &From);
  Light = {-0.6, 0.3, 0.2};
  DispObject(0, 2);
  Save("form.png");
}

// The intro's steps as it takes them, drawing every few.
void Intro() {
  CurAction = 0;
  CurSubAction = 0;
  FromDist = 50;
  FromV = 40;
  FromH = 21;
  CalcPosition(FromH, FromV, FromDist, &From);
  Light = From;
  SetView(0, 24, 319, 174);
  Init3D();
  // From 21 the heading runs down to 0 and on to 357, so it stays a multiple of 3 and meets 90
  // once in 120 steps.
  auto turn = [] {
    FromH -= 3;
    if (FromH < 0) FromH += 360;
  };
  for (int step = 0; step < 400 && FromV <= 80; ++step) {
    GFillBox(0, 0, 319, 199, 0);
    if (CurSubAction >= 2) DispObject(1, 2);
    DispObject(0, 2);
    if (step % 12 == 0 || (CurSubAction == 3)) {
      char name[32];
      std::snprintf(name, sizeof name, "intro_%03d_p%d.png", step, CurSubAction);
      Save(name);
    }
    switch (CurSubAction) {
      case 0:
        FromDist -= (FromDist - 3.7) / 25;
        turn();
        CalcPosition(FromH, FromV, FromDist, &From);
        Light = From;
        // Each step closes a twenty-fifth of the gap to 3.7, first from 50 to 48.148. The distance
        // only creeps toward 3.7, so the phase ends at 7 instead.
        if (FromDist <= 7) {
          CurSubAction = 1;
          LightH = FromH;
          LightV = 50;
          LightDist = FromDist;
        }
        break;
      case 1:
        turn();
        if (FromDist > 4) FromDist -= (FromDist - 3.7) / 25;
        CalcPosition(FromH, FromV, FromDist, &From);
        LightH += 5;
        if (LightH > 360) LightH -= 360;
        if (LightDist > 2) LightDist -= (LightDist - 1.8) / 20;
        CalcPosition(LightH, LightV, LightDist, &Light);
        // The light's heading moves by 5, as wide as this window, so a turn of 72 steps hits it
        // once and cannot jump over it. If the light is still farther than 2 at that moment, the
        // phase runs on for another turn.
        if (LightDist <= 2 && LightH > 80 && LightH <= 85) {
          CurSubAction = 2;
          PassOnce = 0;
          LightH = 87;
          CalcPosition(LightH, LightV, LightDist, &Light);
        }
        break;
      case 2:
        turn();
        if (FromDist > 4) FromDist -= (FromDist - 3.7) / 25;
        CalcPosition(FromH, FromV, FromDist, &From);
        if (FromH > 88.5 && FromH <= 91.5) {
          // The first pass over 90 only sets PassOnce; the camera makes one more full turn before
          // it stops there and starts to rise.
          if (PassOnce == 0) {
            PassOnce = 1;
          } else {
            CurSubAction = 3;
            FromH = 90;
            FromV += 1;
          }
        }
        break;
      default:
        FromV += 2;
        CalcPosition(FromH, FromV, FromDist, &From);
        break;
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
  // On a VGA, setting a mode loads default colours, so the palette has to come after it.
  GSetMode(19);
  LoadPalette("PALETTE.DAT");
  InitBufs(50, 8, 5000);
  AllocObjectBufTypes(0);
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
