// The host's option rows: the choice of front end, the machine, the key
// script and the outputs. The front ends bring their own (front_end_registry.h).
#include <string>

#include "dos/cpu_probe.h"
#include "dos/far_heap.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/run.h"

namespace dos {
namespace {

// Whole KB, rounded down by the integer division. The --heap row uses this one constant both as
// its upper bound and in its error text, so the two agree.
constexpr unsigned long kMaxHeapKb = kMaxHeapBytes / 1024;
// Nine digits fit an unsigned long even where that type has only 32 bits.
constexpr unsigned long kMaxAllocationNumber = 999999999;

// The text stops in the middle of the sentence on exit status 4. Each epilogue below joins its own
// string literals to it and must begin with the rest of that sentence, so a change to the last
// line here has to suit both builds.
#define ZENTAR_KEY_SCRIPT_HELP                                                       \
  "Key script: characters type themselves; {Enter} {Esc} {Bksp} {Tab} {Up} {Down}\n" \
  "{Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del} {F1}..{F12} {Ctrl+X}\n"     \
  "{Alt+X} {Ctrl+Bksp} {{ {Key N} {Ext N} {wait MS} {Move X Y} {Press L|R}\n"        \
  "{Release L|R}.\n"                                                                 \
  "\n"                                                                               \
  "Exit status: 0 normal end, 1 fatal error or refused machine, 2 bad command\n"     \
  "line, unusable input file, an output that cannot be opened at the start or\n"     \
  "no display, 3 the headless key script ran out, 4 an output that was asked for\n"

#ifdef ZENTAR_WITHOUT_TERMINAL
// A build for a system without terminals (Windows): its help names only what
// it has. The endings a console's close or a log-off give (129, 143) are
// seen by nobody: the console is gone.
constexpr bool kTerminalInHelp = false;
// Differs from the other build's text in the endings it lists after status 130 and in leaving out
// --terminal.
const char kEpilogue[] = ZENTAR_KEY_SCRIPT_HELP
    "could not be written, 130 interrupted (Ctrl+C or Ctrl+Break).\n"
    "\n"
    "Without --headless the program opens a window.\n";
#else
constexpr bool kTerminalInHelp = true;
const char kEpilogue[] = ZENTAR_KEY_SCRIPT_HELP
    "could not be written, 130 interrupted, 129 the terminal hung up, 143\n"
    "terminated.\n"
    "\n"
    "Without --headless, --window or --terminal the program opens a window; where\n"
    "no display opens (or no window is installed) and it was started in a\n"
    "terminal, it runs in that terminal.\n";
#endif

}  // namespace

// The text is a constant array that lasts for the whole run, so the caller has nothing to free.
const char* host_help_epilogue() { return kEpilogue; }

// The functions stored in the table keep s itself or the addresses of its fields, so *s must stay
// in place for as long as the table may still apply an option. The rows are added in the order in
// which the help prints them.
void add_host_options(OptionTable* table, RunSettings* s) {
  table->add({"headless", "", "run without a window; keys come from the key script",
              choose_front_end_option(s, "headless"), ""});
  table->add({"window", "", "run in a window (the default where a display opens)",
              choose_front_end_option(s, "window"), ""});
  Option terminal{"terminal", "", "run in this terminal: text, graphics and keys in it",
                  choose_front_end_option(s, "terminal"), ""};
  terminal.hidden = !kTerminalInHelp;  // still taken, to say that there is none
  // The hidden mark has to be set before this call: add takes the option by value, so a later
  // change to the local one would not reach the table.
  table->add(terminal);
  table->add({"keys", "SCRIPT", "type this key script (see below)",
              [s](const std::string& value, std::string*) {
                // An entry holds either script text or a file name, with the other string left
                // empty. Each --keys adds an entry, so repeated ones keep their order on the
                // command line.
                s->keys.push_back({value, ""});
                return true;
              },
              ""},
             kFitsPage);
  table->add({"keys-file", "FILE", "type the key script in FILE (after --keys)",
              [s](const std::string& value, std::string* error) {
                // The parser lets "--keys-file=" through with an empty value. Stored as it is, it
                // would make an entry with both strings empty, which looks just like empty --keys
                // text.
                if (value.empty()) {
                  *error = "option '--keys-file' needs a value";
                  return false;
                }
                s->keys.push_back({"", value});
                return true;
              },
              ""});
  // What one run types is given for that run, never by a settings file.
  table->keep_to_command_line("keys");
  // Both calls must follow the rows they name, since only rows already in the table are searched
  // and a name that is not found passes silently.
  table->keep_to_command_line("keys-file");
  table->add({"machine", "NAME", "auto (the host), 8086, 286, 386, 386sx, 486 or 486sx",
              [s](const std::string& value, std::string* error) {
                // Only the yes or no of the lookup is used here; the profile itself is not asked
                // for.
                if (!parse_machine_profile(value.c_str(), nullptr)) {
                  *error =
                      "unknown machine '" + value + "' (auto, 8086, 286, 386, 386sx, 486, 486sx)";
                  return false;
                }
                // The setting keeps the name as it was typed, and only after it has been
                // recognised, so a refused name leaves the earlier choice standing.
                s->machine = value;
                return true;
              },
              ""},
             kFitsPage);
  // The default in the help is computed from the heap's own constant, so it follows when that
  // constant changes.
  table->add(
      {"heap", "KB",
       "size of the far heap in KB (default " + std::to_string(kDefaultHeapBytes / 1024) + ")",
       [s](const std::string& value, std::string* error) {
         // The number goes straight into the setting. That is sound because the parser writes its
         // result only on success.
         if (!parse_whole_number(value, 1, kMaxHeapKb, &s->heap_kb)) {
           *error =
               "bad heap size '" + value + "': give 1 to " + std::to_string(kMaxHeapKb) + " KB";
           return false;
         }
         return true;
       },
       ""},
      kFitsPage);
  table->add(
      {"refresh", "HZ", "display refresh that pacing follows (default 70; 0 unpaced)",
       [s](const std::string& value, std::string* error) {
         // Parsed into a local first, because passing the range test is not enough: 0.5 lies
         // between 0 and the maximum but is still refused, while exactly 0 is let through as the
         // unpaced case.
         double hz = 0;
         // Below 1 Hz a window would wait minutes for each frame.
         if (!parse_real_number(value, 0, kMaxRefreshHz, &hz) || (hz != 0 && hz < kMinRefreshHz)) {
           *error = "bad refresh rate '" + value + "': give 0 (unpaced) or 1 to 1000 Hz";
           return false;
         }
         s->refresh_hz = hz;
         return true;
       },
       ""},
      kFitsPage);
  // The path rows share one helper, which refuses an empty value and stores the rest. The option's
  // name is passed again only for the error message.
  table->add({"dump", "DIR", "write text.txt, text.attr, cursor.txt, words.txt, vga.png at the end",
              path_option("dump", &s->dump_dir), ""});
  table->add({"record", "DIR", "write every shown frame as DIR/000001.png, ...",
              path_option("record", &s->record_dir), ""});
  table->add({"gif", "FILE", "record every shown frame into FILE as an animated GIF",
              path_option("gif", &s->gif_file), ""});
  table->add({"trace", "FILE", "write one line per machine event",
              path_option("trace", &s->trace_file), ""});
  table->add({"screen-reader", "",
              "say the screen as plain lines for screen readers, on standard output",
              [s](const std::string&, std::string*) {
                // A flag has no argument name, so the value handed in is empty and is ignored.
                s->screen_reader = true;
                return true;
              },
              ""});
  table->add({"data-dir", "DIR", "look for the data files here after the current directory",
              path_option("data-dir", &s->data_dir), ""});
  // For tests only: accepted, out of --help, in the manual's own section.
  table->add({"fail-alloc", "N", "make the N-th far-heap allocation fail (for tests)",
              [s](const std::string& value, std::string* error) {
                // Zero is accepted here, unlike in the --heap row, whose range starts at 1.
                if (!parse_whole_number(value, 0, kMaxAllocationNumber, &s->fail_allocation)) {
                  *error = "bad allocation number '" + value + "'";
                  return false;
                }
                return true;
              },
              "tests", true, true},
             kFitsPage);
}

}  // namespace dos
