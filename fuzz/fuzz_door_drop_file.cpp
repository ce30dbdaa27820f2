// Fuzz target: a drop file as a board might write it. The first byte picks
// the name it is read under (DOOR32.SYS, DOOR.SYS, DORINFO1.DEF or one that
// says nothing), the rest is its text.
//
// No crash; a file that reads gives values in their ranges (a node from 1,
// minutes within a day or unlimited, names without control characters, a
// socket handle that is a descriptor's number), and a refusal is one line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/system/drop_file.h"

namespace {

using namespace dos::door;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_door_drop_file: %s\n", what);
  std::abort();
}

bool Clean(const std::string& name) {
  for (unsigned char c : name)
    if (c < 32 || c == 127) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"DOOR32.SYS", "door.sys", "DORINFO1.DEF", "drop.txt"};
  const std::string name = kNames[data[0] % 4];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  DropFile drop;
  std::string error;
  if (!parse_drop_file(name, text, &drop, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) Fail("a refusal is one line");
    return 0;
  }
  if (drop.node < 1) Fail("node below 1");
  if (drop.minutes_left != kUnlimitedMinutes &&
      (drop.minutes_left < 1 || drop.minutes_left > kMaxMinutes))
    Fail("minutes out of range");
  if (drop.user_number < 0) Fail("negative user number");
  if (drop.link == Link::kSocket && (drop.handle < 0 || drop.handle > 65535)) Fail("bad handle");
  if (!Clean(drop.alias) || !Clean(drop.real_name) || !Clean(drop.bbs)) Fail("control character");
  if (drop.rows < 0 || drop.rows > 255) Fail("rows out of range");
  return 0;
}
