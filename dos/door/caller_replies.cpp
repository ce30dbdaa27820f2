/*
 * Splits a byte stream, which may arrive in arbitrary pieces, into terminal answers and everything
 * else. The filter hands each ESC to the parser: a complete answer is recorded and swallowed, an
 * unfinished one is held and put in front of the next read, and other bytes pass through in order.
 * Unless flush() is called after a wait, a lone Esc key stays held until more bytes come.
 */
#include "dos/door/caller_replies.h"

#include <charconv>
#include <vector>

namespace dos::door {
namespace {

constexpr char kEsc = '\x1b';
// A reply is short; a longer run of parameters is no reply of ours.
constexpr size_t kMaxReply = 64;
constexpr int kSixelFeature = 4;

bool Parameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

std::vector<int> Numbers(const std::string& parameters) {
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    const size_t end = parameters.find(';', start);
    // For the last number end is npos, and substr cuts the huge count to what is left. An empty or
    // overflowing part leaves value at 0, so ";5" gives 0 and 5.
    const std::string part = parameters.substr(start, end - start);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    numbers.push_back(value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return numbers;
}

// Reads the sequence at bytes[i] (an ESC): its length when it is an answer
// (its meaning into *replies), 0 when it is something else, -1 when it is
// cut short.
int Answer(const std::string& bytes, size_t i, CallerReplies* replies) {
  size_t j = i + 1;
  if (j >= bytes.size()) return -1;
  if (bytes[j] != '[') return 0;
  ++j;
  if (j >= bytes.size()) return -1;
  const bool features = bytes[j] == '<';
  if (features) ++j;
  const size_t first = j;
  while (j < bytes.size() && Parameter(bytes[j]) && j - i < kMaxReply) ++j;
  // Out of bytes: wait for more, but from 64 bytes on give up, so that held_ cannot grow without
  // limit.
  if (j >= bytes.size()) return j - i < kMaxReply ? -1 : 0;
  const std::string parameters = bytes.substr(first, j - first);
  const char final = bytes[j];
  const int length = static_cast<int>(j + 1 - i);
  if (features && final == 'c') {
    replies->features = true;
    for (int n : Numbers(parameters))
      if (n == kSixelFeature) replies->sixel = true;
    return length;
  }
  if (!features && final == 'R' && parameters.find(';') != std::string::npos) {
    const std::vector<int> n = Numbers(parameters);
    if (n.size() != 2) return 0;
    replies->cursor_reported = true;
    replies->cursor_row = n[0];
    replies->cursor_column = n[1];
    return length;
  }
  return 0;
}

}  // namespace

std::string ReplyFilter::take(const std::string& bytes, CallerReplies* replies) {
  const std::string input = held_ + bytes;
  held_.clear();
  std::string rest;
  for (size_t i = 0; i < input.size();) {
    if (input[i] != kEsc) {
      rest += input[i++];
      continue;
    }
    const int length = Answer(input, i, replies);
    if (length < 0) {
      held_ = input.substr(i);
      break;
    }
    if (length == 0) {
      // Only the ESC passes as a key; the scan resumes right behind it. In ESC ESC [ 5 ; 7 R the
      // first ESC is kept and the report 5, 7 is still found.
      rest += input[i++];
      continue;
    }
    i += static_cast<size_t>(length);
  }
  return rest;
}

std::string ReplyFilter::flush() {
  std::string held;
  held.swap(held_);
  return held;
}

}  // namespace dos::door
