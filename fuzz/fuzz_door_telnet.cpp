// Fuzz target: what a telnet caller sends the door, through libtelnet and
// the door's answers filter. The bytes are cut into two reads at the first
// byte's place, as packets split them.
//
// No crash; the data never holds more bytes than came; NAWS gives a size in
// range or none; the answers' filter gives back no more than it was given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/door/caller_replies.h"
#include "dos/door/telnet_link.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_door_telnet: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cut = data[0] % size;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t n = size - 1;
  dos::door::TelnetLink link;
  link.start();
  std::string received;
  link.receive(bytes, std::min(cut, n), &received);
  link.receive(bytes + std::min(cut, n), n - std::min(cut, n), &received);
  if (received.size() > n) Fail("more data than came");
  if (link.columns() < 0 || link.columns() > 1000 || link.rows() < 0 || link.rows() > 1000)
    Fail("size out of range");
  link.send(received);
  link.take_output();
  dos::door::ReplyFilter filter;
  dos::door::CallerReplies replies;
  std::string rest = filter.take(received, &replies);
  rest += filter.flush();
  if (rest.size() > received.size()) Fail("the filter made bytes");
  return 0;
}
