// The query string is outside text: a broken escape, bytes that decode to no
// UTF-8 text or a NUL (which no C string of the command line can carry)
// refuse the whole address, as a browser's decodeURIComponent would.
#include "dos/host/page_address.h"

#include <cstdint>
#include <utility>

#include "dos/host/run.h"
#include "dos/system/shown_name.h"

namespace dos {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether text is UTF-8 as decodeURIComponent takes it: no overlong form, no
// surrogate, nothing past U+10FFFF.
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    uint32_t code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0x80) {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return false;
      code = code << 6 | (byte & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

enum class Decoded { kText, kBroken, kNul };

// One name or value of the address: "%XX" as a byte, '+' as a blank.
Decoded DecodeComponent(const std::string& raw, std::string* text) {
  text->clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '+') {
      *text += ' ';
    } else if (raw[i] != '%') {
      *text += raw[i];
    } else {
      const int high = i + 2 < raw.size() ? HexDigit(raw[i + 1]) : -1;
      const int low = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
      if (high < 0 || low < 0) return Decoded::kBroken;
      *text += static_cast<char>(high << 4 | low);
      i += 2;
    }
  }
  if (text->find('\0') != std::string::npos) return Decoded::kNul;
  return IsUtf8(*text) ? Decoded::kText : Decoded::kBroken;
}

PageCommandLine Refused(const std::string& error) { return {{}, error}; }

}  // namespace

// Every part is decoded before any name is looked up: a broken address is
// refused as such, whatever its options.
PageCommandLine read_page_address(const std::string& query, const OptionTable& table) {
  const std::string parts = !query.empty() && query[0] == '?' ? query.substr(1) : query;
  std::vector<std::pair<std::string, std::string>> options;
  for (size_t start = 0; start <= parts.size();) {
    size_t end = parts.find('&', start);
    if (end == std::string::npos) end = parts.size();
    const std::string part = parts.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    std::string name, value;
    const Decoded name_read = DecodeComponent(part.substr(0, eq), &name);
    const Decoded value_read =
        eq == std::string::npos ? Decoded::kText : DecodeComponent(part.substr(eq + 1), &value);
    if (name_read == Decoded::kBroken || value_read == Decoded::kBroken)
      return Refused("the address has a broken escape in '" + shown_name(part) + "'");
    if (name_read == Decoded::kNul || value_read == Decoded::kNul)
      return Refused("the address has a NUL character (%00) in '" + shown_name(part) + "'");
    options.emplace_back(name, value);
  }
  // Refusals name an option as the address spells it (?bogus: 'bogus').
  PageCommandLine line;
  for (const auto& [name, value] : options) {
    const Option* option = table.find(name);
    if (name.empty()) return Refused("an option of the address has no name");
    if (option == nullptr) return Refused("unknown option '" + shown_name(name) + "'");
    if (!option->fits_page)
      return Refused("option '" + shown_name(name) + "' is not available in the page");
    // A flag given a value is the program's to refuse, with its own words.
    const bool flag = option->argument.empty();
    line.argv.push_back(flag && value.empty() ? "--" + name : "--" + name + "=" + value);
  }
  return line;
}

bool asks_for_help(const std::vector<std::string>& argv, const OptionTable& table) {
  std::vector<std::string> args = {"zentar"};
  args.insert(args.end(), argv.begin(), argv.end());
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  std::string error;
  return table.parse(static_cast<int>(pointers.size()), pointers.data(), &error) ==
         CommandLine::kHelp;
}

std::string page_help(const OptionTable& table) {
  constexpr size_t kHelpColumn = 22;
  std::string text =
      "Options go in the page's address, as on the command line but without the\n"
      "dashes: ?machine=386sx&keys=... (a flag alone: ?integer-scaling).\n\n";
  for (const Option& o : table.options()) {
    if (!o.fits_page || o.hidden) continue;  // the tests' own rows stay out, as in --help
    std::string left = "  ?" + o.name + (o.argument.empty() ? "" : "=" + o.argument);
    left += std::string(left.size() + 2 < kHelpColumn ? kHelpColumn - left.size() : 2, ' ');
    text += left + o.help + "\n";
  }
  const std::string epilogue = host_help_epilogue();
  const size_t paragraph = epilogue.find("\n\n");
  text +=
      "\n" + epilogue.substr(0, paragraph == std::string::npos ? epilogue.size() : paragraph + 1);
  return text;
}

}  // namespace dos
