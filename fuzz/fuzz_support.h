// What every fuzz target shares: a machine that never waits and never ends
// the process behind the harness's back, the input written as a file for the
// loaders, and the check that drawing stayed inside the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process: installs the front end (every wait for a key is answered
// at once, so boxed messages return), makes exit_program abort (a fuzz input
// must never end the run), and allocates the frame.
void SetUpMachine();

// Writes the input to this process's scratch file (in /dev/shm when it
// exists) and returns its absolute path.
const char* WriteInputFile(const uint8_t* data, size_t size);

// The absolute path of a data file that the build made (FONTLOW.DAT, ...).
std::string BuiltDataFile(const char* name);

// Clears the frame to index 0 (a fresh frame for every input).
void ClearFrame();

// Aborts when a byte of the frame's block outside the 64,000 pixels changed:
// something wrote past the frame.
void CheckFrameBlock(const char* what);

// Keys the front end supplied because the program waited with an empty queue.
unsigned long KeysSupplied();

}  // namespace fuzz
