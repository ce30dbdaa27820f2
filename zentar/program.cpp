// The program's entry: the machine runs the application, with the program's
// own rows for opening and checking application files.
#include "dos/host/run.h"
#include "dos/host/window_icon.h"
#include "zentar/program_options.h"
#include "zentar/window_icon.h"
#include "zentar/zentar.h"

int main(int argc, char** argv) {
  dos::set_window_icon({kWindowIconRgba, kWindowIconSize});
  dos::Program program;
  program.summary = "Fill in the ZENTAR-NET membership application on an emulated PC.";
  program.main = &ZentarMain;
  AddApplicationFileOptions(&program);
  return dos::run(argc, argv, program);
}
