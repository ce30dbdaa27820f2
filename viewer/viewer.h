// ZENTAR-VIEW: an object viewer on the library's numeric fields and mouse.
// The object of a .3D file is drawn by DispObject in a view of its own, with
// its shadow on a key; the camera, the light, the sides shown and the view's
// size are numeric fields changed by clicking their digits.
#pragma once
#include <cstdint>
#include <string>

namespace view {

// What is shown: the camera by angles and distance, the light by its
// position, the sides handed to the renderer, the view's size in percent.
struct Scene {
  double h, v, dist;
  double light_x, light_y, light_z;
  uint16_t sides, size;
  bool shadow;
};

// The file and how its last load went.
struct Loaded {
  std::string file;    // as named on the command line (or the default)
  int16_t result = 0;  // Load3DObject's answer: 1 loaded, 0, kObjectDamaged, kObjectNoMemory
  uint16_t vertexes = 0, faces = 0;
  uint64_t draw_ms = 0;  // the last drawing, by the machine's clock
};

extern Scene TheScene;
extern Loaded TheFile;

// The file the next run opens; set before ViewerMain.
void SetObjectFile(const std::string& name);
// The program: start-up in mode 13h, the loop, back to the text console.
void ViewerMain();

// Screen (screen.cpp).
// The view window for the scene's size, centred in the band.
void ViewWindow(uint16_t size, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom);
// Places the camera and the light for the renderer and draws the whole screen.
void DrawScreen();
// The loader's message for a failed load, e.g. "Damaged object file, not loaded: X".
std::string LoadMessage(int16_t result, const std::string& file);

// What the transcript says (spoken.cpp): the values in words, the keys
// once at the start, then each value again only when it changed.
void SayScreen();

// Fields (fields.cpp).
void DrawFields();
// A button press at frame pixel (x, y): the field under it changes by the
// clicked digit's place value. True when a value changed.
bool ClickFields(int16_t x, int16_t y);

// Keys (keys.cpp). Handles one input code of GetInput; false on Esc.
bool HandleKey(int code);
// Reloads the file and tells stderr when it fails.
void LoadFile();

}  // namespace view
