#include "dos/host/start_file.h"

namespace dos {
namespace {

// Where the file to start with comes from (null: nowhere).
StartFileSource g_source = nullptr;

}  // namespace

void set_start_file_source(StartFileSource source) { g_source = source; }

std::string start_file(const RunSettings& settings) {
  return g_source != nullptr ? g_source(settings) : std::string();
}

}  // namespace dos
