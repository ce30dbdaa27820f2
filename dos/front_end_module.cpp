// Opening front-end modules with dlopen, from the folder relative to the
// running program so that a build and a moved install both find theirs.
#include "dos/front_end_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>

#ifndef ZENTAR_MODULE_DIR
#define ZENTAR_MODULE_DIR "lib/zentar"  // as installed, relative to the prefix
#endif

namespace dos {
namespace {

std::string ExecutableDir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : exe.substr(0, slash));
}

// A name is a front end's name, never a path.
bool SoundName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

}  // namespace

std::vector<std::string> front_end_module_dirs() {
  const std::string exe_dir = ExecutableDir();
  return {exe_dir + "/" ZENTAR_MODULE_DIR, exe_dir + "/../" ZENTAR_MODULE_DIR};
}

bool open_front_end_module(const std::string& name, std::string* error) {
  // The answer for each name, so that a module is opened (and registers) once.
  static std::map<std::string, std::string> tried;  // name -> error ("" opened)
  if (auto it = tried.find(name); it != tried.end()) {
    if (!it->second.empty()) *error = it->second;
    return it->second.empty();
  }
  std::string& answer = tried[name];
  if (!SoundName(name)) {
    answer = "no front end named '" + name + "'";
  } else {
    std::string first_failure;
    for (const std::string& dir : front_end_module_dirs()) {
      const std::string path = dir + "/" + name + ".so";
      if (access(path.c_str(), F_OK) != 0) continue;
      // The module stays open for the rest of the process.
      if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr) return true;
      const char* why = dlerror();
      if (first_failure.empty()) first_failure = why != nullptr ? why : path;
    }
    answer = !first_failure.empty()
                 ? "cannot open the " + name + " front end: " + first_failure
                 : "this install has no " + name + " front end (no " + name + ".so in " +
                       front_end_module_dirs().back() + ")";
  }
  *error = answer;
  return false;
}

}  // namespace dos
