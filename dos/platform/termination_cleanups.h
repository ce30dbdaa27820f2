// The clean-ups registered with dos/system/termination.h, kept for the platform's
// handler (POSIX signals, or a console's events on Windows): slots of
// lock-free atomics, so that a handler may read them whenever it comes.
#pragma once

#include "dos/system/termination.h"

namespace dos::termination_cleanups {

// Takes a free slot: false when all are taken.
bool add(TerminationCleanup cleanup, CleanupKind kind);
// Frees the cleanup's slot; nothing when it has none.
void remove(TerminationCleanup cleanup);
// Whether work half done is registered (kUnfinishedWork).
bool unfinished_work();
// Runs the registered clean-ups, last registered first; once a process,
// later calls do nothing. Async-signal-safe.
void run_once();

}  // namespace dos::termination_cleanups
