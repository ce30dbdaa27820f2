// Keeping a caller's unfinished application when the call ends before the
// form was saved (a hang-up, the time or the idle limit): its text, as the
// program gives it (dos/unfinished_text.h), written whole in the caller's
// folder as unfinished.app, which the form starts with on the next call.
#pragma once
#include <string>

namespace dos::door {

// Writes the unfinished application into folder; true when there was none
// to keep or it was kept, false with a reason.
bool keep_unfinished_application(const std::string& folder, std::string* reason);

}  // namespace dos::door
