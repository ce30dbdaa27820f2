// Files for the tests: a file's bytes whole, a file written whole, a
// current folder for a while, a folder's names, a scratch
// folder of the test's own, made empty, and its removal. Every test folder uses these, so a
// change of how a fixture reads or cleans up is made once.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The file's bytes, whole; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes text as the file's whole bytes, making its folder first when it is
// missing; a test that cannot write its fixture fails where it reads it.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  if (path.has_parent_path()) {
    std::error_code ignored;  // an unwritable folder shows as the file missing
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// dir made an empty folder: what it held is removed first, so no run sees
// what an earlier one left. dir.
inline std::filesystem::path FreshFolder(const std::filesystem::path& dir) {
  std::error_code ignored;  // what cannot be removed, create_directories reports
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  return dir;
}

// Removes a test's folder and what it holds, as far as it can: a clean-up
// that fails leaves files in the temporary folder, not a failed test.
inline void RemoveFolder(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The current folder made dir while this lives; the one before comes back
// when it goes, so a test that works in a folder of its own leaves the next
// where it was.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& dir) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() {
    std::error_code ignored;  // the folder before is the test's, and stays
    std::filesystem::current_path(before_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};

// An empty folder for the named case in the temporary folder, under one of
// this test process's own (zentar-test-PID), so programs run side by side.
// The process's folder goes when the process ends if its cases left it
// empty; a case that keeps its folder (to be looked at after a failure)
// keeps it.
inline std::filesystem::path ScratchDir(const std::string& name) {
  struct ProcessFolder {
    static std::filesystem::path Path() {
      return std::filesystem::temp_directory_path() / ("zentar-test-" + std::to_string(getpid()));
    }
    ~ProcessFolder() {
      std::error_code ignored;
      std::filesystem::remove(Path(), ignored);  // removes an empty folder only
    }
  };
  static const ProcessFolder process_folder;
  return FreshFolder(ProcessFolder::Path() / name);
}
