// The inbox: where the door keeps each caller's applications, one folder a
// caller (DIR/<user number>-<alias as a safe name>/), so that no caller can
// replace another's file and a caller who comes back finds their own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dos/system/drop_file.h"

namespace dos::door {

// The name of a caller's unfinished application in their folder, kept when
// the call ended before the form was saved. Lower case, so that no saved
// ACRONYM.APP (upper-cased) can have it.
inline constexpr char kUnfinishedName[] = "unfinished.app";

// The alias as a file name: letters, digits, '-' and '_' kept, blanks as
// '_', all else left out, at most 32 characters; "caller" when nothing is left.
std::string safe_caller_name(const std::string& alias);
// The caller's folder in the inbox: inbox/<user number>-<safe alias>.
std::string caller_folder(const std::string& inbox, const DropFile& drop);
// Makes the inbox and the caller's folder (a new caller's folder only the
// owner and the group may read). False with a reason.
bool make_caller_folder(const std::string& folder, std::string* reason);
// The caller's newest application in the folder (ACRONYM.APP or the
// unfinished one), "" when the folder holds none.
std::string application_to_resume(const std::string& folder);

// An application file in the inbox.
struct InboxFile {
  std::string caller;  // the folder's name
  std::string path;
  int64_t saved = 0;  // its time, seconds since 1970 (UTC)
};
// Every application in the callers' folders of the inbox, by caller, then
// by name. False with a reason when the inbox cannot be read.
bool list_inbox(const std::string& inbox, std::vector<InboxFile>* files, std::string* reason);

}  // namespace dos::door
