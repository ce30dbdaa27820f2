// Finding and opening front-end modules; loading one is the platform's.
#include "dos/host/front_end_modules.h"

#include <algorithm>
#include <vector>
#include <map>
#include <mutex>

#include "dos/platform/platform.h"

#ifndef ZENTAR_MODULE_DIR
// Used when the build defines no folder of its own. It should stay relative: joining an absolute
// path to the program's folder with / would drop that folder, and a moved install would no longer
// find its modules.
#define ZENTAR_MODULE_DIR "lib/zentar/modules"
#endif

namespace dos {
namespace {

// A front end's name, never a path.
bool SoundName(const std::string& name) {
  if (name.empty()) return false;
  // With no dot or slash allowed, a name such as "../x" is refused and the path built from a name
  // stays inside the module folder.
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
  return true;
}

// PATH without its "." steps and with each ".." taking away the folder
// before it, as plain text: the names stay UTF-8 whatever the system's own
// code page (a path object of a narrow string would read them in it).
std::string LexicallyNormal(const std::string& path) {
  std::vector<std::string> steps;
  const bool absolute = !path.empty() && path[0] == '/';
  std::string::size_type start = 0;
  while (start <= path.size()) {
    std::string::size_type end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string step = path.substr(start, end - start);
    if (step == "..") {
      if (!steps.empty() && steps.back() != "..")
        steps.pop_back();
      else if (!absolute)
        steps.push_back(step);
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string normal = absolute ? "/" : "";
  for (const std::string& step : steps)
    normal += (normal.empty() || normal == "/" ? "" : "/") + step;
  return normal.empty() ? "." : normal;
}

// The part of FILE before its last dot and the part from it.
std::string Stem(const std::string& file) { return file.substr(0, file.rfind('.')); }
std::string Extension(const std::string& file) {
  const std::string::size_type dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : file.substr(dot);
}

// The parts registered, by "front_end/part", and why one that is not could
// not be had.
struct Parts {
  std::mutex mutex;
  std::map<std::string, FrontEndPart> entries;
  std::map<std::string, std::string> failures;
};
Parts& TheParts() {
  static Parts parts;
  return parts;
}

FrontEndPart KnownPart(const std::string& key, std::string* failure) {
  Parts& parts = TheParts();
  std::lock_guard<std::mutex> lock(parts.mutex);
  if (auto it = parts.entries.find(key); it != parts.entries.end()) return it->second;
  if (auto it = parts.failures.find(key); it != parts.failures.end()) *failure = it->second;
  return nullptr;
}

// The first module file STEM (a front end's "terminal", a part's
// "terminal/symbols") in the folders looked in, or "".
std::string ModuleFile(const std::string& stem) {
  for (const std::string& dir : front_end_module_dirs()) {
    const std::string path = dir + "/" + stem + platform::module_suffix();
    if (platform::is_readable(path)) return path;
  }
  return "";
}

// Opens the part's module, which registers the part as it opens (so the
// lock is not held here); why it could not be had, when it was not.
std::string OpenPart(const std::string& front_end, const std::string& part) {
  const std::string path =
      SoundName(front_end) && SoundName(part) ? ModuleFile(front_end + "/" + part) : "";
  if (path.empty())
    return "this build has no " + part + " part of the " + front_end + " front end (no " +
           front_end + "/" + part + platform::module_suffix() + " in " +
           front_end_module_dirs().back() + ")";
  std::string why;
  if (!platform::load_module(path, &why))
    return "cannot open the " + front_end + " front end's " + part + " part: " + why;
  return path + " registers no " + part + " part";
}

}  // namespace

void register_front_end_part(const std::string& front_end, const std::string& part,
                             FrontEndPart entry) {
  Parts& parts = TheParts();
  std::lock_guard<std::mutex> lock(parts.mutex);
  parts.entries[front_end + "/" + part] = entry;
}

FrontEndPart front_end_part(const std::string& front_end, const std::string& part,
                            std::string* error) {
  const std::string key = front_end + "/" + part;
  std::string failure;
  if (FrontEndPart entry = KnownPart(key, &failure)) return entry;
  if (failure.empty()) {
    failure = OpenPart(front_end, part);
    if (FrontEndPart entry = KnownPart(key, &failure)) return entry;
    Parts& parts = TheParts();
    std::lock_guard<std::mutex> lock(parts.mutex);
    parts.failures[key] = failure;
  }
  if (error != nullptr) *error = failure;
  return nullptr;
}

std::vector<std::string> front_end_module_dirs() {
  const std::string exe_dir = platform::executable_dir();
  return {LexicallyNormal(exe_dir + "/" + ZENTAR_MODULE_DIR),
          LexicallyNormal(exe_dir + "/../" + ZENTAR_MODULE_DIR)};
}

std::vector<std::string> front_end_module_names() {
  std::vector<std::string> names;
  for (const std::string& dir : front_end_module_dirs()) {
    std::vector<std::string> here;
    for (const std::string& file : platform::folder_entries(dir)) {
      if (Extension(file) == platform::module_suffix() && SoundName(Stem(file)))
        here.push_back(Stem(file));
    }
    std::sort(here.begin(), here.end());
    for (const std::string& name : here)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::string front_end_module_path(const std::string& name) {
  return SoundName(name) ? ModuleFile(name) : "";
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
