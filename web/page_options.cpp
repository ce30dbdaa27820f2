// The page's address as options: the page hands its query string here, where
// it is decoded once (dos/host/page_address) against the program's one option
// table, so that the table's "fits a page" column is the only list of what a
// page takes and the page itself reads nothing of the address.
#include <emscripten.h>

#include <string>

#include "dos/host/front_end_registry.h"
#include "dos/host/options.h"
#include "dos/host/page_address.h"
#include "dos/host/run.h"
#include "zentar/program_options.h"

namespace {

// The program's table as its entry builds it: the host's rows, the front
// ends' and the program's own, filling settings of their own (only
// asks_for_help applies them, to tell whether ?help is answered).
const dos::OptionTable& ProgramTable() {
  static const dos::OptionTable table = [] {
    static dos::RunSettings settings;
    dos::OptionTable t;
    dos::add_host_options(&t, &settings);
    dos::add_front_end_options(&t, &settings);
    dos::Program program;
    AddApplicationFileOptions(&program);
    program.add_options(t, settings);
    return t;
  }();
  return table;
}

}  // namespace

// The command line that QUERY (location.search) asks for, as items each
// ended by a NUL, the list ended by an empty item: "argv", then the
// arguments; "help", then the page's help (?help: the page answers it
// itself, with its own options); or "error", then one line. A value may hold any character but
// NUL (a line feed too), so no separator inside the text could tell the
// arguments apart. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_page_address(const char* query) {
  static std::string answer;
  const dos::PageCommandLine line =
      dos::read_page_address(query != nullptr ? query : "", ProgramTable());
  answer.clear();
  const auto add = [](const std::string& item) { answer.append(item).push_back('\0'); };
  if (!line.error.empty()) {
    add("error");
    add(line.error);
  } else if (dos::asks_for_help(line.argv, ProgramTable())) {
    add("help");
    add(dos::page_help(ProgramTable()));
  } else {
    add("argv");
    for (const std::string& arg : line.argv) add(arg);
  }
  answer.push_back('\0');
  return answer.c_str();
}
