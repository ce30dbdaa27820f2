// The program's entry: the machine runs the application.
#include "dos/host/run.h"
#include "dos/host/window_icon.h"
#include "zentar/window_icon.h"
#include "zentar/zentar.h"

int main(int argc, char** argv) {
  dos::set_window_icon({kWindowIconRgba, kWindowIconSize});
  return dos::run(argc, argv, &ZentarMain);
}
