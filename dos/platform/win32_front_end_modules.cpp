// Front-end modules on Windows: none. The programs link every front end in,
// so there is nothing to look for beside them.
#include "dos/host/front_end_modules.h"

namespace dos {

std::vector<std::string> front_end_module_dirs() { return {}; }

std::vector<std::string> front_end_module_names() { return {}; }

std::string front_end_module_path(const std::string&) { return ""; }

bool open_front_end_module(const std::string& name, std::string* error) {
  *error = "this build has no front end '" + name + "'";
  return false;
}

}  // namespace dos
