/*
 * Writes the program's unfinished text to the caller's folder, committing the file only once every
 * byte is written.
 */
#include "dos/door/keep_unfinished.h"

#include <unistd.h>

#include <cerrno>

#include "dos/system/inbox.h"
#include "dos/system/output_file.h"
#include "dos/system/unfinished_text.h"

namespace dos::door {

bool keep_unfinished_application(const std::string& folder, std::string* reason) {
  const std::string text = unfinished_text();
  // Returns before the file is opened, so an earlier one stays as it was.
  if (text.empty()) return true;
  ReplacingFile file;
  if (!file.open(folder + "/" + kUnfinishedName, reason)) return false;
  size_t done = 0;
  while (done < text.size()) {
    // A write may be partial: if 600 of 1000 bytes go, the next pass offers the other 400.
    const ssize_t w = ::write(file.descriptor(), text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      *reason = output_error_text(errno);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return file.commit(reason);
}

}  // namespace dos::door
