// zentar --list DIR: the applications a door's callers left in the inbox,
// one line each (the caller, the acronym, the BBS name, the SysOp, the BBS
// phone, the time saved, and "ok" or the file's fault), as text, CSV or JSON.
#pragma once
#include <string>

// "text", "csv" or "json".
bool KnownListFormat(const std::string& format);
// Prints the list on standard output; 0 when every file is sound, 1 when
// one is not, 2 when the inbox cannot be read.
int ListInbox(const std::string& inbox, const std::string& format);
