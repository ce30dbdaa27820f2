#include "dos/door/door_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace dos::door {
namespace {

// The node the lines are for (0 until the drop file is read).
int g_node = 0;

}  // namespace

std::string default_log_path(const std::string& drop_file, int node) {
  const size_t slash = drop_file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : drop_file.substr(0, slash + 1);
  return folder + "zentar-node" + std::to_string(node) + ".log";
}

bool open_door_log(const std::string& path, std::string* reason) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0640);
  if (fd < 0) {
    *reason = "cannot open the log " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool made = dup2(fd, STDERR_FILENO) >= 0;
  ::close(fd);
  if (!made) *reason = std::string("cannot make the log standard error: ") + std::strerror(errno);
  return made;
}

void set_door_log_node(int node) { g_node = node; }

void door_log(const std::string& line) {
  char when[32] = "";
  const std::time_t now = std::time(nullptr);
  struct tm utc {};
  if (gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
  const std::string text =
      std::string(when) + " node " + std::to_string(g_node) + ": " + line + "\n";
  // One write, so that the lines of nodes sharing a log never mix.
  (void)!::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace dos::door
