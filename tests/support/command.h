// A shell command line run to its end for the tests, with what it wrote.
#pragma once
#include <cstdio>
#include <string>

// Runs command through the shell and reads its standard output to the end;
// *status (when given) is its wait status, -1 when it could not start.
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int ended = pclose(p);
  if (status != nullptr) *status = ended;
  return out;
}
