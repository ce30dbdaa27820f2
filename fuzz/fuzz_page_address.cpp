// Fuzz target: a web page's query string read as the command line. Any bytes
// give either arguments, each "--NAME" or "--NAME=VALUE" for a row that fits
// a page, carrying no NUL, one for each non-empty part at most (a value
// never becomes an option of its own); or one line of error that a terminal shows as it is.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/host/options.h"
#include "dos/host/page_address.h"
#include "dos/host/run.h"
#include "dos/system/shown_name.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_page_address: %s: %s\n", what, dos::shown_name(detail).c_str());
  std::abort();
}

const dos::OptionTable& HostTable() {
  static const dos::OptionTable table = [] {
    static dos::RunSettings settings;
    dos::OptionTable t;
    dos::add_host_options(&t, &settings);
    return t;
  }();
  return table;
}

size_t PartCount(const std::string& query) {
  size_t parts = 1;
  for (char c : query) parts += c == '&';
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string query(reinterpret_cast<const char*>(data), size);
  const dos::PageCommandLine line = dos::read_page_address(query, HostTable());
  if (!line.error.empty()) {
    if (!line.argv.empty()) Fail("an error with arguments", line.error);
    // shown_name leaves alone exactly the text that is safe to print.
    if (dos::shown_name(line.error) != line.error) Fail("error not shown safely", line.error);
    return 0;
  }
  if (line.argv.size() > PartCount(query)) Fail("more arguments than parts", query);
  for (const std::string& arg : line.argv) {
    if (arg.rfind("--", 0) != 0) Fail("an argument that is no option", arg);
    if (arg.find('\0') != std::string::npos) Fail("a NUL in an argument", arg);
    const std::string name = arg.substr(2, arg.find('=') - 2);
    const dos::Option* option = HostTable().find(name);
    if (option == nullptr || !option->fits_page) Fail("an option that does not fit a page", arg);
    if (!option->argument.empty() && arg.find('=') == std::string::npos)
      Fail("an option's value outside its argument", arg);
  }
  return 0;
}
