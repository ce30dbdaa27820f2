// Finding and opening front-end modules; loading one is the platform's.
#include "dos/host/front_end_modules.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "dos/platform/platform.h"

#ifndef ZENTAR_MODULE_DIR
#define ZENTAR_MODULE_DIR "lib/zentar/modules"
#endif

namespace dos {
namespace {

// A front end's name, never a path.
bool SoundName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

}  // namespace

std::vector<std::string> front_end_module_dirs() {
  const std::filesystem::path exe_dir = platform::executable_dir();
  return {(exe_dir / ZENTAR_MODULE_DIR).lexically_normal().string(),
          (exe_dir / ".." / ZENTAR_MODULE_DIR).lexically_normal().string()};
}

std::vector<std::string> front_end_module_names() {
  std::vector<std::string> names;
  for (const std::string& dir : front_end_module_dirs()) {
    std::error_code ec;
    std::vector<std::string> here;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const std::filesystem::path file = entry.path().filename();
      if (file.extension() == platform::module_suffix() && SoundName(file.stem().string()))
        here.push_back(file.stem().string());
    }
    std::sort(here.begin(), here.end());
    for (const std::string& name : here)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::string front_end_module_path(const std::string& name) {
  if (!SoundName(name)) return "";
  for (const std::string& dir : front_end_module_dirs()) {
    const std::string path = dir + "/" + name + platform::module_suffix();
    if (platform::is_readable(path)) return path;
  }
  return "";
}

bool open_front_end_module(const std::string& name, std::string* error) {
  static std::map<std::string, std::string> answers;  // name -> "" opened, or why not
  auto it = answers.find(name);
  if (it == answers.end()) {
    std::string answer;
    const std::string path = front_end_module_path(name);
    if (path.empty()) {
      answer = "this build has no front end '" + name + "' (no " + name +
               platform::module_suffix() + " in " + front_end_module_dirs().back() + ")";
    } else if (std::string why; !platform::load_module(path, &why)) {
      // Stays open for the rest of the process when it opens.
      answer = "cannot open the " + name + " front end: " + why;
    }
    it = answers.emplace(name, answer).first;
  }
  if (!it->second.empty() && error != nullptr) *error = it->second;
  return it->second.empty();
}

}  // namespace dos
