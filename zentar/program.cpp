// The program's entry: the machine runs the application.
#include "dos/host/run.h"
#include "zentar/zentar.h"

int main(int argc, char** argv) { return dos::run(argc, argv, &ZentarMain); }
