#include "dos/system/ending_notes.h"

#include <utility>

namespace dos {
namespace {

// The lines the host writes at the run's end, in order.
std::vector<std::string> g_notes;

}  // namespace

void add_ending_note(const std::string& line) { g_notes.push_back(line); }

std::vector<std::string> take_ending_notes() { return std::exchange(g_notes, {}); }

}  // namespace dos
