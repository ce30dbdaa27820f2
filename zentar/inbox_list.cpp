// The inbox's list. Values are the application file's bytes (code page
// 437): shown escaped in the text form, as UTF-8 in CSV and JSON.
#include "zentar/inbox_list.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "dos/cp437.h"
#include "dos/system/inbox.h"
#include "dos/system/report.h"
#include "dos/system/shown_name.h"
#include "zentar/zentar.h"

namespace {

// Turns one inbox folder into a printed list and an exit status. ListInbox gathers the files,
// reads each one into a Listed row of raw bytes, and hands all rows to Print, which escapes them
// for the chosen format. A file that does not read still gets its row, with the fault as its
// status. Conversion to UTF-8 comes before CSV or JSON quoting, and nothing is printed until the
// last file has been read.
constexpr int kBbsNameField = 0, kSysOpField = 2, kBbsPhoneField = 7;
constexpr int kAllSound = 0, kSomeUnsound = 1, kNoInbox = 2;

struct Listed {
  std::string caller, file, acronym, bbs, sysop, phone, saved, status;
};

// The loop variable is unsigned so that bytes from 0x80 up take the conversion branch; as signed
// chars they would be negative and pass for ASCII. Byte 0x82 (é) becomes the two bytes C3 A9.
std::string Utf8(const std::string& cp437) {
  std::string text;
  for (unsigned char c : cp437) {
    if (c < 0x80)
      text += static_cast<char>(c);
    else
      dos::append_utf8(dos::cp437_to_unicode(c), &text);
  }
  return text;
}

std::string SavedTime(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  char text[32] = "";
  // One thread lists: the C library's own time record is safe here (and
  // Windows has no gmtime_r).
  const struct tm* utc = std::gmtime(&when);
  // The result is 20 characters plus the terminator, so 0 gives 1970-01-01T00:00:00Z. A time
  // gmtime cannot convert leaves the text empty.
  if (utc != nullptr) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
  return text;
}

std::string Csv(const std::string& value) {
  std::string quoted = "\"";
  // A quote inside the value is doubled, so a"b becomes "a""b"; commas and line breaks need only
  // the surrounding quotes.
  for (char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string Json(const std::string& value) {
  std::string quoted = "\"";
  for (unsigned char c : value) {
    // Bytes from 0x80 up pass through unchanged, so the value must already be UTF-8.
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

void Print(const std::vector<Listed>& rows, const std::string& format) {
  if (format == "csv") {
    std::printf("caller,file,acronym,bbs_name,sysop,bbs_phone,saved,status\r\n");
    for (const Listed& r : rows)
      std::printf("%s,%s,%s,%s,%s,%s,%s,%s\r\n", Csv(r.caller).c_str(), Csv(r.file).c_str(),
                  Csv(Utf8(r.acronym)).c_str(), Csv(Utf8(r.bbs)).c_str(),
                  Csv(Utf8(r.sysop)).c_str(), Csv(Utf8(r.phone)).c_str(), r.saved.c_str(),
                  Csv(r.status).c_str());
    return;
  }
  if (format == "json") {
    std::printf("[");
    for (size_t i = 0; i < rows.size(); ++i) {
      const Listed& r = rows[i];
      std::printf(
          "%s\n  {\"caller\": %s, \"file\": %s, \"acronym\": %s, \"bbs_name\": %s, "
          "\"sysop\": %s, \"bbs_phone\": %s, \"saved\": %s, \"status\": %s}",
          i == 0 ? "" : ",", Json(r.caller).c_str(), Json(r.file).c_str(),
          Json(Utf8(r.acronym)).c_str(), Json(Utf8(r.bbs)).c_str(), Json(Utf8(r.sysop)).c_str(),
          Json(Utf8(r.phone)).c_str(), Json(r.saved).c_str(), Json(r.status).c_str());
    }
    // No rows gives [] on one line.
    std::printf("%s]\n", rows.empty() ? "" : "\n");
    return;
  }
  for (const Listed& r : rows)
    std::printf("%s/%s: %s | %s | %s | %s | %s | %s\n", dos::shown_name(r.caller).c_str(),
                dos::shown_name(r.file).c_str(), dos::shown_name(r.acronym).c_str(),
                dos::shown_name(r.bbs).c_str(), dos::shown_name(r.sysop).c_str(),
                dos::shown_name(r.phone).c_str(), r.saved.c_str(), r.status.c_str());
}

}  // namespace

// Print treats every unknown name as text, so a misspelt format has to be refused here, before the
// listing starts.
bool KnownListFormat(const std::string& format) {
  return format == "text" || format == "csv" || format == "json";
}

int ListInbox(const std::string& inbox, const std::string& format) {
  std::vector<dos::door::InboxFile> files;
  std::string reason;
  if (!dos::door::list_inbox(inbox, &files, &reason)) {
    dos::report("cannot read the inbox " + dos::shown_name(inbox) + ": " + reason);
    return kNoInbox;
  }
  int status = kAllSound;
  std::vector<Listed> rows;
  for (const dos::door::InboxFile& file : files) {
    // Zeroed for each file, so a field the reader leaves untouched is an empty string, not the
    // previous file's value.
    char values[kNumFields][kFieldBytes] = {};
    std::string fault;
    const bool sound = ReadApplicationFile(file.path.c_str(), values, &fault) != 0;
    if (!sound) status = kSomeUnsound;
    // Without a slash the search gives npos, and adding 1 wraps to 0: the whole path is the name.
    const size_t slash = file.path.find_last_of('/');
    Listed row{file.caller,           file.path.substr(slash + 1), values[kAcronymField],
               values[kBbsNameField], values[kSysOpField],         values[kBbsPhoneField],
               SavedTime(file.saved), sound ? "ok" : fault};
    // A damaged unfinished file keeps its fault as the status.
    if (row.file == dos::door::kUnfinishedName && sound) row.status = "ok, unfinished";
    rows.push_back(row);
  }
  Print(rows, format);
  // Output is buffered, so a failed write may surface only at this flush; it then overrides a
  // status of 0.
  const std::string output_fault = dos::flush_standard_output();
  if (!output_fault.empty()) {
    dos::report(output_fault);
    return kSomeUnsound;
  }
  return status;
}
