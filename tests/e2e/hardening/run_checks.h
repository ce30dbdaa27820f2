// Checks shared by the hardening tests: what a finished run must leave.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_zentar.h"

// Problems of an application file: not 40 lines each ending in CR LF, a
// field line out of place, a value longer than its field or holding a code
// the line editor does not accept. Empty when the file is sound.
std::vector<std::string> AppFileProblems(const std::string& bytes);

// Problems of a finished run: a signal, a sanitizer report, a status other
// than those allowed, an unsound .APP, a .APP the farewell does not name (or
// the other way round), a temporary file left behind.
// Files named in kept were there before the run.
std::vector<std::string> RunProblems(const ProgramRun& run, const std::vector<int>& allowed,
                                     const std::vector<std::string>& kept = {});

// The .APP files in the run's directory, by name.
std::vector<std::filesystem::path> AppFiles(const std::filesystem::path& dir);

// "a; b; c" for a failure message.
std::string Joined(const std::vector<std::string>& problems);
