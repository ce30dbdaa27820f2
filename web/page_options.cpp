// The page's address as options: the page decodes it once and asks here,
// for each name, what the program's one option table says of it, so that
// the table's "fits a page" column is the only list of what a page takes.
#include <emscripten.h>

#include <string>

#include "dos/host/front_ends.h"
#include "dos/host/options.h"
#include "dos/host/run.h"
#include "zentar/program_options.h"

namespace {

// The program's table as its entry builds it: the host's rows, the front
// ends' and the program's own (its apply functions are never called here).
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

// What the page may do with option NAME: -1 no such option, 0 an option
// that has no place in a page, 1 a flag, 2 an option that takes a value.
extern "C" EMSCRIPTEN_KEEPALIVE int web_option_kind(const char* name) {
  const dos::Option* option = ProgramTable().find(name != nullptr ? name : "");
  if (option == nullptr) return -1;
  if (!option->fits_page) return 0;
  return option->argument.empty() ? 1 : 2;
}
