// The command line as a table of options: one row per option (its name, its
// argument, the setting it fills, its help line). --help is printed from the
// table, a manual can be generated from it or checked against it, and a
// settings file of "name value" lines (the command line's own names without
// the dashes) can be applied through the same rows.
//
// The host adds its rows (dos/host/run.h: add_host_options); a program adds
// its own rows and its positional arguments before the line is parsed.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dos {

// Fills a setting from an option's value ("" for a flag); false with one
// line in *error naming the fault (without the program's name).
using ApplyOption = std::function<bool(const std::string& value, std::string* error)>;

struct Option {
  std::string name;      // "heap": --heap on the command line, "heap" in a settings file
  std::string argument;  // what the value is, for the help ("KB"); "" for a flag
  std::string help;      // one line
  ApplyOption apply;
  std::string section;  // groups rows in the help and the manual ("" the first group)
  // A lasting preference that a settings file may hold (a scale, a front
  // end); false for the actions and inputs of one run (--check, --open,
  // --keys), which only the command line gives (OptionTable::keep_to_command_line).
  bool lasting = true;
  bool hidden = false;  // accepted but left out of --help (options for tests)
  // The option means the same in a web page: it names no file or folder of
  // the host and no window or terminal setting. The page takes only these
  // from its address. Set by OptionTable::add's second argument.
  bool fits_page = false;
};

// Whether an option fits a web page (Option::fits_page), as add's second
// argument: table->add({...}, kFitsPage).
enum class PageUse { kNotInPage, kFitsPage };
inline constexpr PageUse kFitsPage = PageUse::kFitsPage;

// Arguments that are not options, in order: "[FILE.3D]" is {"FILE.3D", 0, 1},
// "FILE..." is {"FILE", 1, kAnyCount}.
struct Positional {
  static constexpr int kAnyCount = -1;
  std::string name;
  int min_count = 0, max_count = 1;
  std::string help;
  ApplyOption apply;  // once per argument
};

enum class CommandLine { kRun, kHelp, kVersion, kError };

class OptionTable {
 public:
  void add(Option option, PageUse page = PageUse::kNotInPage);
  void add_positional(Positional positional);
  // Marks the added row NAME as an action or input of one run: a settings
  // file may not hold it (its lasting is false).
  void keep_to_command_line(const std::string& name);

  // Every row in --help order: the added ones, then --help (also -h) and
  // --version, which every table has (their apply is empty: parse answers
  // kHelp and kVersion).
  std::vector<Option> options() const;
  const std::vector<Positional>& positionals() const { return positionals_; }
  const Option* find(const std::string& name) const;

  // Parses argv[1..argc-1]: "--name VALUE", "--name=VALUE", flags, "-h",
  // "--" (the rest are positional), positional arguments. A row whose
  // argument ends in "..." ("FILE...") also takes the arguments after its
  // value up to the next option, each applied in turn. Every row's apply
  // runs in the order given; kError leaves one line in *error. Nothing is
  // opened or written here.
  CommandLine parse(int argc, char** argv, std::string* error) const;

  // Applies one setting by its name, as a settings file line would; a row
  // that is not lasting is refused.
  bool apply(const std::string& name, const std::string& value, std::string* error) const;

  // The option rows of --help: "  --name ARG  help", aligned, grouped by
  // section; hidden rows left out.
  std::string help_rows() const;
  // "NAME [OPTION]... [FILE.3D]"
  std::string synopsis(const std::string& program_name) const;

 private:
  std::vector<Option> options_;
  std::vector<Positional> positionals_;
};

// Parsers for rows: a whole number within lo..hi, a real number within
// lo..hi (digits and one point), a non-empty text.
bool parse_whole_number(const std::string& text, unsigned long lo, unsigned long hi,
                        unsigned long* value);
bool parse_real_number(const std::string& text, double lo, double hi, double* value);

// The apply of a path row: any text but the empty one ("option '--NAME'
// needs a value").
ApplyOption path_option(const char* option, std::string* target);

}  // namespace dos
