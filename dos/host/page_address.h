// A web page's address as the program's command line. The page takes its
// options from the query string ("?keys=%7BEsc%7D&machine=486"): each part
// "name=value" (or a bare "name") is decoded once -- percent escapes as UTF-8
// bytes, '+' as a blank -- and becomes one argument, "--name" for a flag given
// no value, "--name=value" otherwise, so that no value can ever become an
// option of its own. Only the option table's rows that fit a page
// (Option::fits_page) are taken; any other name is refused, however the
// address spells it.
#pragma once
#include <string>
#include <vector>

#include "dos/host/options.h"

namespace dos {

struct PageCommandLine {
  std::vector<std::string> argv;  // without the program's name
  std::string error;              // one line, empty when argv holds the options
};

// Reads QUERY (with or without its leading '?') against TABLE. The error
// names the part or the option at fault, shown safely (shown_name).
PageCommandLine read_page_address(const std::string& query, const OptionTable& table);

// Whether the arguments ask for the help, as TABLE's parser answers them (an
// option refused before --help is refused, not helped). Parsing applies the
// rows: TABLE's settings are the caller's to spare.
bool asks_for_help(const std::vector<std::string>& argv, const OptionTable& table);

// The help a page gives for ?help: only the rows of TABLE that fit a page,
// spelt as the address spells them ("?machine=NAME"), and the key script's
// words (the host's help epilogue up to its first blank line). The command
// line's help would name options, files and a settings file that a page
// has not.
std::string page_help(const OptionTable& table);

}  // namespace dos
