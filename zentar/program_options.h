// The program's own rows of the command line: an application file to open
// (`zentar FILE.APP`, `--open FILE`) and `--check FILE...`.
#pragma once
#include "dos/host/run.h"

// Adds the rows, the positional FILE.APP and the check before the machine to
// the program.
void AddApplicationFileOptions(dos::Program* program);
