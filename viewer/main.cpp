// ZENTAR-VIEW's entry: the host's options and the viewer's one positional
// argument, the object file.
#include <string>

#include "dos/host/run.h"
#include "dos/front_end_settings/window_settings.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  dos::Program program;
  program.name = "zentar-view";
  program.summary =
      "Look at a 3D object file from every side, as the ZENTAR-NET intro draws it.\n"
      "Click a digit of a field with the left button to add its place value, with\n"
      "the right button to subtract it. Keys: arrows turn the camera by a degree,\n"
      "PgUp/PgDn move it nearer/farther, S shows or hides the shadow, F5 loads the\n"
      "file again, Esc ends; in the window PrintScreen saves the picture.";
  program.add_options = [](dos::OptionTable& table, dos::RunSettings& settings) {
    dos::window_settings(&settings).title = "ZENTAR-NET Object Viewer";
    // The viewer leaves no farewell to read: its window closes at its end.
    dos::window_settings(&settings).close_at_end = true;
    table.add_positional({"FILE.3D", 0, 1, "the object file (default: the shipped ZENTAR.3D)",
                          [](const std::string& value, std::string*) {
                            view::SetObjectFile(value);
                            return true;
                          }});
  };
  program.main = &view::ViewerMain;
  return dos::run(argc, argv, program);
}
