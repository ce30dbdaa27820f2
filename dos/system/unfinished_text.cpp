#include "dos/system/unfinished_text.h"

namespace dos {
namespace {

// Where the program's unfinished work comes from (null: nowhere).
UnfinishedText g_source = nullptr;

}  // namespace

void set_unfinished_text(UnfinishedText source) { g_source = source; }

std::string unfinished_text() { return g_source != nullptr ? g_source() : std::string(); }

}  // namespace dos
