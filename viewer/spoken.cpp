// ZENTAR-VIEW: what the transcript says (--screen-reader, the page's live
// region). The screen's words are short labels for the eye ("H:110.0");
// heard, each value is said in words with its name, its keys are said once
// at the start, and a value is said again only when it changes, so that a
// redraw (a new drawing time, a key that changed one field) says only what
// changed.
#include <cstdio>
#include <string>
#include <vector>

#include "dos/transcript.h"
#include "viewer/viewer.h"

namespace view {
namespace {

// The lines said last, one for each value, in the order of the screen.
std::vector<std::string> g_said;

// A value as said: whole numbers without their ".0".
std::string Number(double value, const char* format) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  std::string said = text;
  if (said.size() > 2 && said.compare(said.size() - 2, 2, ".0") == 0) said.resize(said.size() - 2);
  return said;
}

std::string FileLine() {
  if (TheFile.result != 1)
    return LoadMessage(TheFile.result, TheFile.file) + ". F5 loads it again.";
  const std::string name = TheFile.file.substr(
      TheFile.file.find_last_of('/') == std::string::npos ? 0 : TheFile.file.find_last_of('/') + 1);
  return name + ", " + std::to_string(TheFile.vertexes) + " vertices, " +
         std::to_string(TheFile.faces) + " faces";
}

// Every value of the screen as a line, the drawing time left out: it
// changes with each redraw and tells a listener nothing.
std::vector<std::string> Lines() {
  return {
      FileLine(),
      "Camera heading " + Number(TheScene.h, "%.1f") + " degrees",
      "Camera elevation " + Number(TheScene.v, "%.1f") + " degrees",
      "Camera distance " + Number(TheScene.dist, "%.2f"),
      "Light X " + Number(TheScene.light_x, "%+.2f"),
      "Light Y " + Number(TheScene.light_y, "%+.2f"),
      "Light Z " + Number(TheScene.light_z, "%+.2f"),
      "Sides " + std::to_string(TheScene.sides),
      "View size " + std::to_string(TheScene.size) + " percent",
      std::string(TheScene.shadow ? "Shadow on" : "Shadow off"),
  };
}

}  // namespace

void SayScreen() {
  const std::vector<std::string> lines = Lines();
  if (g_said.empty()) {
    dos::transcript_line(
        "ZENTAR-VIEW. Keys: Left and Right turn the camera, Up and Down raise and lower "
        "it, PgUp and PgDn move it nearer and farther, S shows or hides the shadow, F5 "
        "loads the file again, Esc ends. A click on a digit of a value adds to it, a right "
        "click takes away.");
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (g_said.size() != lines.size() || g_said[i] != lines[i]) dos::transcript_line(lines[i]);
  g_said = lines;
}

}  // namespace view
