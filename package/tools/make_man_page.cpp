// make_man_page: the manual page from its template and the program's --help,
// so that every option the program takes is in the manual, as --help puts it.
//
//   make_man_page TEMPLATE HELP_TEXT OUT VERSION DATE
//
// The template's @VERSION@ and @DATE@ become the arguments of those names; @OPTIONS@ becomes one tagged paragraph per option line of the
// help text ("  --name ARG   what it does", continued on lines indented
// further).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Option {
  std::string synopsis;     // "--keys SCRIPT"
  std::string description;  // "type this key script (see below)"
};

bool ReadFile(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return !in.bad();
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

size_t Indent(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  return first == std::string::npos ? line.size() : first;
}

// The option lines of the help text: indented lines that start with '-', the
// name and its argument parted from the description by two or more blanks.
std::vector<Option> ParseOptions(const std::string& help) {
  std::vector<Option> options;
  std::istringstream in(help);
  std::string line;
  bool in_option = false;
  while (std::getline(in, line)) {
    const std::string text = Trim(line);
    const size_t indent = Indent(line);
    const bool argument_row = indent == 2 && text.find("  ") != std::string::npos &&
                              ((text[0] >= 'A' && text[0] <= 'Z') || text[0] == '[');
    if ((indent > 0 && text.rfind('-', 0) == 0) || argument_row) {
      const auto gap = text.find("  ");
      Option o;
      o.synopsis = text.substr(0, gap);
      if (gap != std::string::npos) o.description = Trim(text.substr(gap));
      options.push_back(o);
      in_option = true;
    } else if (in_option && indent > 2 && !text.empty()) {
      options.back().description += (options.back().description.empty() ? "" : " ") + text;
    } else {
      in_option = false;
    }
  }
  return options;
}

// Text for roff: backslashes doubled as \e, hyphens of names as \-, and a
// line never starting with a control character.
std::string Escape(const std::string& s, bool hyphens) {
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-' && hyphens)
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// "--keys SCRIPT" as bold name and italic argument; "-h, --help" as two names.
std::string Synopsis(const std::string& synopsis) {
  std::istringstream words(synopsis);
  std::string word, out;
  while (words >> word) {
    if (!out.empty()) out += ' ';
    std::string comma;
    if (word.size() > 1 && word.back() == ',') {
      comma = ",";
      word.pop_back();
    }
    if (word[0] == '-') {
      const auto eq = word.find('=');
      out += "\\fB" + Escape(word.substr(0, eq), true) + "\\fR";
      if (eq != std::string::npos) out += "=\\fI" + Escape(word.substr(eq + 1), true) + "\\fR";
    } else {
      out += "\\fI" + Escape(word, true) + "\\fR";
    }
    out += comma;
  }
  return out;
}

// "zentar [OPTION]... [FILE]": the name bold, the placeholders italic.
std::string UsageSynopsis(const std::string& help) {
  const std::string usage = "Usage: ";
  const auto at = help.find(usage);
  if (at == std::string::npos) return "";
  const std::string line = help.substr(at + usage.size(), help.find('\n', at) - at - usage.size());
  std::istringstream words(line);
  std::string word, out;
  bool first = true;
  while (words >> word) {
    if (first) {
      out += ".B " + Escape(word, true) + "\n";
      first = false;
      continue;
    }
    // Brackets, bars and "..." roman, the rest italic.
    std::string roff;
    bool italic = false;
    for (size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      const bool ellipsis = c == '.' && ((i + 1 < word.size() && word[i + 1] == '.') ||
                                         (i > 0 && word[i - 1] == '.'));
      const bool plain = c == '[' || c == ']' || c == '|' || ellipsis;
      if (plain == italic) {
        roff += plain ? "\\fR" : "\\fI";
        italic = !plain;
      }
      roff += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    if (italic) roff += "\\fR";
    if (roff[0] == '.' || roff[0] == '\'') roff = "\\&" + roff;
    if (roff.back() == '.') roff += "\\&";  // not the end of a sentence
    out += roff + "\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string OptionsSection(const std::vector<Option>& options) {
  std::string out;
  for (const Option& o : options) {
    out += ".TP\n" + Synopsis(o.synopsis) + "\n";
    std::string d = o.description;
    if (!d.empty() && d.back() != '.') d += '.';
    out += Escape(d, false) + "\n";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

bool Replace(std::string* text, const std::string& from, const std::string& to) {
  bool found = false;
  for (auto at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
    found = true;
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: make_man_page TEMPLATE HELP_TEXT OUT VERSION DATE\n");
    return 2;
  }
  std::string page, help;
  if (!ReadFile(argv[1], &page) || !ReadFile(argv[2], &help)) {
    std::fprintf(stderr, "make_man_page: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  const std::vector<Option> options = ParseOptions(help);
  if (options.empty()) {
    std::fprintf(stderr, "make_man_page: no options in %s\n", argv[2]);
    return 1;
  }
  if (!Replace(&page, "@OPTIONS@", OptionsSection(options))) {
    std::fprintf(stderr, "make_man_page: the template has no @OPTIONS@\n");
    return 1;
  }
  const std::string synopsis = UsageSynopsis(help);
  if (synopsis.empty() || !Replace(&page, "@SYNOPSIS@", synopsis)) {
    std::fprintf(stderr, "make_man_page: no usage line in %s or no @SYNOPSIS@ in %s\n", argv[2],
                 argv[1]);
    return 1;
  }
  Replace(&page, "@VERSION@", argv[4]);
  Replace(&page, "@DATE@", argv[5]);
  std::ofstream out(argv[3], std::ios::binary);
  out << page;
  if (!out.flush()) {
    std::fprintf(stderr, "make_man_page: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
