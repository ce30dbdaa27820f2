// The option table and the parser that walks it.
#include "dos/host/options.h"

#include <cerrno>
#include <cstdlib>

namespace dos {
namespace {

// Where the help lines start.
constexpr size_t kHelpColumn = 21;

// Built once, at the first call, and kept until the program ends, so find can hand out pointers
// into it.
const std::vector<Option>& BuiltinRows() {
  static const std::vector<Option> rows = [] {
    std::vector<Option> r = {
        {"help", "", "show this help and exit", nullptr, ""},
        {"version", "", "show the version and exit", nullptr, ""},
    };
    // What they print, a page shows.
    for (Option& o : r) o.fits_page = true;
    return r;
  }();
  return rows;
}

std::string Dashed(const std::string& name) { return "--" + name; }

}  // namespace

// The page argument decides: whatever fits_page the option came with is overwritten.
void OptionTable::add(Option option, PageUse page) {
  option.fits_page = page == PageUse::kFitsPage;
  // The vector may move its rows when it grows, so a pointer obtained from find earlier must not
  // be used after this.
  options_.push_back(std::move(option));
}
// The order of these calls is the order in which the parser fills the positionals.
void OptionTable::add_positional(Positional positional) {
  positionals_.push_back(std::move(positional));
}
// Changes only rows added before the call. The built-in rows are not searched.
void OptionTable::keep_to_command_line(const std::string& name) {
  for (Option& o : options_)
    if (o.name == name) o.lasting = false;
}

// Returns a copy with the built-in rows last, which is where the help shows them.
std::vector<Option> OptionTable::options() const {
  std::vector<Option> rows = options_;
  rows.insert(rows.end(), BuiltinRows().begin(), BuiltinRows().end());
  return rows;
}

// Added rows are searched before the built-in ones, and the first of two equal names wins.
const Option* OptionTable::find(const std::string& name) const {
  for (const Option& o : options_)
    if (o.name == name) return &o;
  for (const Option& o : BuiltinRows())
    if (o.name == name) return &o;
  return nullptr;
}

// Options are applied as they are met, so an error leaves the effects of earlier words in place.
// Help and version return at once: later words are not looked at, and missing positionals are not
// reported.
CommandLine OptionTable::parse(int argc, char** argv, std::string* error) const {
  std::vector<int> counts(positionals_.size(), 0);
  size_t positional = 0;
  bool options_end = false;
  auto take_positional = [&](const std::string& arg) {
    // Moves on only when the current positional is full. With one that takes a single word
    // followed by one that takes any number, "a b c" is shared out as a, then b and c. One without
    // a limit is never left, so any added after it get nothing.
    while (positional < positionals_.size() &&
           positionals_[positional].max_count != Positional::kAnyCount &&
           counts[positional] >= positionals_[positional].max_count)
      ++positional;
    if (positional >= positionals_.size()) {
      *error = "unexpected argument '" + arg + "'";
      return false;
    }
    ++counts[positional];
    return positionals_[positional].apply == nullptr || positionals_[positional].apply(arg, error);
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] != nullptr ? argv[i] : "";
    // An empty word counts as a positional, and so does each word after "--", even one that begins
    // with a dash.
    if (options_end || arg.empty() || arg[0] != '-') {
      if (!take_positional(arg)) return CommandLine::kError;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "-h") return CommandLine::kHelp;
    std::string value;
    bool inline_value = false;
    if (arg.rfind("--", 0) == 0) {
      const std::string::size_type eq = arg.find('=');
      if (eq != std::string::npos) {
        // Split at the first '=', so "--gif=a=b.gif" keeps "a=b.gif" as its value.
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        // Remembered apart from the value, because "--keys=" gives an empty value on purpose
        // whereas "--keys" must take the next word.
        inline_value = true;
      }
    }
    // Words with a single dash, "-" among them, are not looked up and end as unknown options; "-h"
    // was taken above.
    const Option* option = arg.rfind("--", 0) == 0 ? find(arg.substr(2)) : nullptr;
    if (option == nullptr) {
      *error = "unknown option '" + arg + "'";
      return CommandLine::kError;
    }
    const bool flag = option->argument.empty();
    if (flag && inline_value) {
      *error = "option '" + arg + "' takes no value";
      return CommandLine::kError;
    }
    if (option->name == "help") return CommandLine::kHelp;
    if (option->name == "version") return CommandLine::kVersion;
    if (!flag && !inline_value) {
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        *error = "option '" + arg + "' needs a value";
        return CommandLine::kError;
      }
      // The next word is taken whatever it looks like, so a value may begin with a dash.
      value = argv[++i];
    }
    if (option->apply != nullptr && !option->apply(value, error)) return CommandLine::kError;
    const std::string& argument = option->argument;
    // An argument name that ends in "..." marks an option that takes several words. It is applied
    // once for each, up to the next word that is empty or begins with a dash.
    const bool takes_more =
        argument.size() > 3 && argument.compare(argument.size() - 3, 3, "...") == 0;
    while (takes_more && i + 1 < argc && argv[i + 1] != nullptr && argv[i + 1][0] != '-' &&
           argv[i + 1][0] != '\0') {
      if (option->apply != nullptr && !option->apply(argv[++i], error)) return CommandLine::kError;
    }
  }
  // Can be checked only after the last word, when the counts are final.
  for (size_t p = 0; p < positionals_.size(); ++p) {
    if (counts[p] < positionals_[p].min_count) {
      *error = "missing " + positionals_[p].name;
      return CommandLine::kError;
    }
  }
  return CommandLine::kRun;
}

bool OptionTable::apply(const std::string& name, const std::string& value,
                        std::string* error) const {
  // The built-in rows have no function to apply, so "help" and "version" are unknown as settings.
  const Option* option = find(name);
  if (option == nullptr || option->apply == nullptr) {
    *error = "unknown setting '" + name + "'";
    return false;
  }
  if (!option->lasting) {
    *error =
        "'" + name + "' is for one run, not a setting: give --" + name + " on the command line";
    return false;
  }
  if (option->argument.empty() && !value.empty()) {
    *error = "setting '" + name + "' takes no value";
    return false;
  }
  // Stricter than the command line, where "--keys=" passes its empty value on to the option's own
  // function.
  if (!option->argument.empty() && value.empty()) {
    *error = "setting '" + name + "' needs a value";
    return false;
  }
  return option->apply(value, error);
}

std::string OptionTable::help_rows() const {
  std::string text;
  std::vector<Option> rows;
  // Hidden rows are dropped before the loop below, so that its section test compares rows that are
  // really printed next to each other.
  for (const Option& o : options())
    if (!o.hidden) rows.push_back(o);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Option& o = rows[i];
    if (i > 0 && o.section != rows[i - 1].section) text += "\n";
    std::string left = "  " + Dashed(o.name) + (o.argument.empty() ? "" : " " + o.argument);
    // Pads to the help column but leaves at least two blanks. "  --heap KB" has 11 characters and
    // gets 10 blanks; a left part of 20 gets 2, and its help starts one column late.
    left += std::string(left.size() + 2 < kHelpColumn ? kHelpColumn - left.size() : 2, ' ');
    text += left + o.help + "\n";
  }
  for (const Positional& p : positionals_) {
    std::string left = "  " + p.name;
    left += std::string(left.size() + 2 < kHelpColumn ? kHelpColumn - left.size() : 2, ' ');
    text += left + p.help + "\n";
  }
  return text;
}

std::string OptionTable::synopsis(const std::string& program_name) const {
  std::string text = program_name + " [OPTION]...";
  for (const Positional& p : positionals_) {
    std::string item = p.name;
    if (p.max_count == Positional::kAnyCount) item += "...";
    text += ' ';
    // Brackets mark a positional that may be left out: FILE with a minimum of 0 and no upper limit
    // appears as "[FILE...]".
    if (p.min_count == 0) text += '[';
    text += item;
    if (p.min_count == 0) text += ']';
  }
  return text;
}

bool parse_whole_number(const std::string& text, unsigned long lo, unsigned long hi,
                        unsigned long* value) {
  if (text.empty() || text.size() > 12) return false;
  unsigned long v = 0;
  for (char c : text) {
    // Digits only: a sign, a blank or a decimal point makes the whole text invalid.
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool parse_real_number(const std::string& text, double lo, double hi, double* value) {
  if (text.empty() || text.size() > 16) return false;
  // Keeps out forms that strtod itself would accept: signs, leading blanks, exponents,
  // hexadecimal, "inf" and "nan".
  for (char c : text)
    if ((c < '0' || c > '9') && c != '.') return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // Text without a digit, such as ".", leaves end at the start; "1.2.3" leaves it at the second
  // point. Both are refused, and *value stays unchanged.
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < lo || v > hi) return false;
  *value = v;
  return true;
}

ApplyOption path_option(const char* option, std::string* target) {
  // The function keeps both pointers, not copies, so the option's name and the target string must
  // outlive it. A string literal does for the name.
  return [option, target](const std::string& value, std::string* error) {
    if (value.empty()) {
      *error = std::string("option '--") + option + "' needs a value";
      return false;
    }
    *target = value;
    return true;
  };
}

}  // namespace dos
