// The program's unfinished work as the text of its file, for a front end
// that must end a run the user did not end (a door's caller who hung up):
// the program says where that text comes from, the front end keeps it where
// it belongs. Nothing is registered in a program without such work.
#pragma once
#include <string>

namespace dos {

// Returns the text to keep, or "" when nothing is unfinished.
using UnfinishedText = std::string (*)();
// Registers the source (null: none).
void set_unfinished_text(UnfinishedText source);
// The text of the unfinished work now; "" when there is none.
std::string unfinished_text();

}  // namespace dos
