// Runs the real program headless in a scratch directory and reads what it
// leaves: exit status, output, dumps, trace and recorded frames.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

struct ProgramRun {
  int status = -1;
  std::string out, err;
  std::filesystem::path dir;  // the scratch directory it ran in
  std::filesystem::path dump() const { return dir / "dump"; }
  std::string text() const;                    // dump/text.txt
  std::vector<std::string> text_rows() const;  // its 25 rows
  std::string attrs() const;                   // dump/text.attr
  std::string cursor() const;                  // dump/cursor.txt
  std::vector<std::string> trace() const;      // trace.txt lines
  // Attribute of console cell (column, row), both from 1.
  int attr_at(int column, int row) const;
};

// An 8-bit indexed PNG as written by the program.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // RGB triples, as the file holds them
  bool ok() const { return width > 0; }
  uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};
IndexedImage ReadIndexedPng(const std::filesystem::path& path);

// The command that starts the program: build/zentar, or the words of
// ZENTAR_E2E_PROGRAM when it is set (say, an emulator and a cross-built
// program), split at blanks.
std::vector<std::string> ProgramCommand();

// Runs build/zentar --headless --dump dump --trace trace.txt ARGS in dir
// (created if needed); the data directory is the build's unless args give one.
ProgramRun RunZentar(const std::vector<std::string>& args, const std::filesystem::path& dir);
// The same for another program of the machine (its binary's path).
ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::filesystem::path& dir);
