// The door's log: one file per node, where every message of the run goes.
// Some boards show a door's standard error to the caller, so the log takes
// its place: once opened, standard error is the log.
#pragma once
#include <string>

namespace dos::door {

// The log's default place: zentar-nodeN.log beside the drop file.
std::string default_log_path(const std::string& drop_file, int node);
// Opens the log for appending and makes it standard error. False with a
// reason (standard error is then left alone).
bool open_door_log(const std::string& path, std::string* reason);
// Appends one line, with the time (UTC) and the node in front.
void door_log(const std::string& line);
// The node the lines are written for.
void set_door_log_node(int node);

}  // namespace dos::door
