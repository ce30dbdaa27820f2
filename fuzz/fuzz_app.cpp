// Fuzz target: the reader of application files. Any text either reads into
// values that the form could hold (within their fields' lengths, characters
// 32 to 127), which the writer writes and the reader reads back to the very
// same values and bytes, or is refused with its line ("line N: ", N within
// the file and at most one past the layout) or the size limit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zentar/zentar.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_app: %s: %s\n", what, detail.c_str());
  std::abort();
}

void CheckFault(const std::string& fault, const std::string& text) {
  if (text.size() > static_cast<size_t>(kAppFileLimit)) {
    if (fault.rfind("larger than ", 0) != 0) Fail("a large text without the size fault", fault);
    return;
  }
  if (fault.rfind("line ", 0) != 0) Fail("a fault without its line", fault);
  unsigned long line = std::strtoul(fault.c_str() + 5, nullptr, 10);
  size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  if (line < 1 || line > lines + 1 || line > ApplicationLayout().size() + 1)
    Fail("a fault's line outside the text", fault);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  char values[kNumFields][kFieldBytes];
  std::memset(values, 0x55, sizeof values);
  std::string fault;
  if (ReadApplicationText(text, values, &fault) == 0) {
    CheckFault(fault, text);
    return 0;
  }
  for (int i = 0; i < kNumFields; ++i) {
    if (std::memchr(values[i], '\0', kFieldBytes) == nullptr) Fail("a value without its end", "");
    if (static_cast<int>(std::strlen(values[i])) > FldLens[i]) Fail("a value too long", values[i]);
    for (const char* c = values[i]; *c != '\0'; ++c)
      if (static_cast<unsigned char>(*c) < 32 || static_cast<unsigned char>(*c) > 127)
        Fail("a value with a character outside 32 to 127", values[i]);
  }
  std::memcpy(Flds, values, sizeof Flds);
  const std::string written = ApplicationText();
  char again[kNumFields][kFieldBytes];
  if (ReadApplicationText(written, again, &fault) == 0)
    Fail("the writer's text does not read", fault);
  for (int i = 0; i < kNumFields; ++i)
    if (std::strcmp(values[i], again[i]) != 0) Fail("a value changed on the way back", values[i]);
  return 0;
}
