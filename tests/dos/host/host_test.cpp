// The host: inputs read safely, outputs that report their failures, the
// option table as programs extend it, the front-end registry, and the
// machine's shared pieces (console text, script cursor, regular files).
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "dos/clock.h"
#include "dos/console.h"
#include "dos/screen/console_text.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/run.h"
#include "dos/front_end_settings/window_settings.h"
#include "dos/keyboard.h"
#include "dos/system/regular_file.h"
#include "dos/system/report.h"
#include "dos/host/script_cursor.h"
#include "dos/vga.h"
#include "tests/support/files.h"
#include "tests/support/run_in_process.h"

namespace fs = std::filesystem;

namespace {

// The programs under test are passed as plain function pointers, which cannot capture anything, so
// they leave what they saw in these globals. Headless() resets both; a test that calls
// RunInProcess() directly has to reset what it reads itself.
std::vector<int> g_keys;
bool g_called = false;

// Puts --headless before the caller's options and forgets the last run's keys, so a check of
// g_keys or g_called after it speaks of this run alone.
InProcessRun Headless(std::vector<std::string> args, void (*program)()) {
  g_keys.clear();
  g_called = false;
  args.insert(args.begin(), "--headless");
  return RunInProcess(args, program);
}

// Takes the keys that are ready and stops at the first kbhit() that says no, so it does not wait
// on an empty queue and an empty script is no error here. g_called is set before the first read:
// it tells that the program was reached, even when no key came.
void ReadAllKeys() {
  g_called = true;
  while (dos::kbhit()) g_keys.push_back(dos::getch());
}

// ---- Inputs: the key files ----

struct BadKeyFile {
  const char* name;
  // Either makes a file in the scratch folder or ignores the folder and names a path the system
  // already has. The path it returns is the one given to --keys-file and the one looked for in the
  // error.
  std::function<std::string(const fs::path& dir)> make;  // the path to give
  const char* reason;                                    // a piece of the line
};

// GoogleTest finds this by the argument's type and shows the case's name in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const BadKeyFile& c, std::ostream* os) { *os << c.name; }

class KeyFileRefused : public testing::TestWithParam<BadKeyFile> {};

// The first line must hold both the path and the reason, and what follows it must be exactly the
// hint about --help, so a second complaint would fail too. With no newline in the text, npos + 1
// wraps to 0 and the whole of it is compared with the hint, which fails as it should.
TEST_P(KeyFileRefused, WithOneLineAndStatusTwoBeforeTheProgramRuns) {
  const fs::path dir = ScratchDir(std::string("bad-key-file-") + GetParam().name);
  const std::string path = GetParam().make(dir);
  InProcessRun r = Headless({"--keys-file", path}, &ReadAllKeys);
  EXPECT_EQ(r.status, dos::kExitUsage);
  EXPECT_FALSE(g_called);
  const std::string line = r.err.substr(0, r.err.find('\n'));
  EXPECT_NE(line.find(path), std::string::npos) << r.err;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << r.err;
  EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), "Try 'zentar --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyFileRefused,
    testing::Values(BadKeyFile{"fifo",
                               [](const fs::path& d) {
                                 mkfifo((d / "keys").c_str(), 0600);  // would block in open()
                                 return (d / "keys").string();
                               },
                               "not a regular file"},
                    BadKeyFile{"device", [](const fs::path&) { return std::string("/dev/zero"); },
                               "not a regular file"},
                    BadKeyFile{"directory", [](const fs::path& d) { return d.string(); },
                               "directory"},
                    BadKeyFile{"too-large",
                               [](const fs::path& d) {
                                 // One byte more than the limit, the smallest size that is over
                                 // it.
                                 WriteFile(d / "keys", std::string(dos::kMaxKeyFileBytes + 1, 'a'));
                                 return (d / "keys").string();
                               },
                               "too large"},
                    BadKeyFile{"nul-byte",
                               [](const fs::path& d) {
                                 WriteFile(d / "keys",
                                           std::string("ab\ncd") + '\0' + std::string(100, 'x'));
                                 return (d / "keys").string();
                               },
                               "character 0 cannot be typed (use {Ext N}) at line 2, character 3"},
                    BadKeyFile{"read-error",  // a regular file whose first read fails (EIO)
                               [](const fs::path&) { return std::string("/proc/self/mem"); },
                               "Input/output error"},
                    BadKeyFile{"unknown-key",
                               [](const fs::path& d) {
                                 WriteFile(d / "keys", "abc\n\nx{Nope}");
                                 return (d / "keys").string();
                               },
                               "key script " /* then the path */}));

TEST(KeyFiles, AnErrorNamesTheFileAndThePlaceInIt) {
  const fs::path dir = ScratchDir("key-file-place");
  WriteFile(dir / "keys", "abc\n\nx{Nope}");
  InProcessRun r =
      Headless({"--keys", "0123456789", "--keys-file", (dir / "keys").string()}, &ReadAllKeys);
  EXPECT_EQ(r.status, dos::kExitUsage);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "zentar: key script " + (dir / "keys").string() +
                                                   ": unknown key {Nope} at line 3, character 2");
}

TEST(KeyFiles, EveryKeyFileIsTypedInTurnAndWaitsAddUp) {
  const fs::path dir = ScratchDir("two-key-files");
  WriteFile(dir / "one", "a{wait 100}");
  WriteFile(dir / "two", "b");
  // Static, so that the lambda can write it without a capture; with a capture it could not turn
  // into a function pointer.
  static uint64_t arrival;
  // k and a are due at 0. The wait that ends the first file still counts for the second, so b is
  // due at 100; if the time began anew with each file, b would come at 0.
  InProcessRun r = Headless(
      {"--keys-file", (dir / "one").string(), "--keys-file", (dir / "two").string(), "--keys", "k"},
      [] {
        // Three waiting reads, not ReadAllKeys(): kbhit() may say no while b is still to come, and
        // the loop would then end without it.
        for (int i = 0; i < 3; ++i) g_keys.push_back(dos::getch());
        arrival = dos::machine_time_ms();
      });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(g_keys, (std::vector<int>{'k', 'a', 'b'}));  // --keys first, as always
  EXPECT_EQ(arrival, 100u);
}

TEST(KeyFiles, ASymbolicLinkToARegularFileIsFine) {
  const fs::path dir = ScratchDir("key-file-link");
  WriteFile(dir / "keys", "xy");
  // The path given is the link, so the file it leads to has to be judged, not the link itself.
  fs::create_symlink(dir / "keys", dir / "link");
  InProcessRun r = Headless({"--keys-file", (dir / "link").string()}, [] {
    dos::delay(0);
    ReadAllKeys();
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(g_keys, (std::vector<int>{'x', 'y'}));
}

// A rate is 0, for unpaced, or lies from 1 to 1000. The small ones show that 0.0004 is not taken
// for 0, and 1000.5 that a fraction over the top is not cut off to fit.
TEST(Refresh, ARateBelowOneHertzIsRefused) {
  for (const char* rate : {"0.0004", "0.5", "1000.5"}) {
    InProcessRun r = Headless({"--refresh", rate}, &ReadAllKeys);
    EXPECT_EQ(r.status, dos::kExitUsage) << rate;
    EXPECT_NE(r.err.find("0 (unpaced) or 1 to 1000 Hz"), std::string::npos) << r.err;
  }
  // Both ends of the range are inside it, and 59.94 shows that a fraction is accepted between
  // them.
  for (const char* rate : {"0", "1", "1000", "59.94"})
    EXPECT_EQ(Headless({"--refresh", rate}, &ReadAllKeys).status, 0) << rate;
}

// ---- The headless ending ----

TEST(HeadlessEnding, TheScriptRunningOutIsSaidOnStandardError) {
  // The script holds one key, so the first getch() takes it and the second has nothing left to
  // wait for, which ends the run with its own status. The whole line is compared, so the 40 ms of
  // the delay must be all the time that has passed: reading a key adds none.
  InProcessRun r = Headless({"--keys", "a"}, [] {
    dos::delay(40);
    dos::getch();
    dos::getch();
  });
  EXPECT_EQ(r.status, dos::kExitScriptEnded);
  EXPECT_EQ(r.err, "zentar: the key script ran out while the program waited for a key, at 40 ms\n");
}

// ---- Outputs: all checked before any is opened, failures reported ----

void ShowOneFrame() {
  // Static storage starts as zeros, so the picture is defined without being filled, and it keeps
  // the frame off the stack.
  static uint8_t frame[dos::kVgaBytes];
  dos::set_video_mode(dos::kModeGraphics);
  dos::vga_show(0, frame, dos::kVgaBytes);
  // The second show is needed by the record-frame case, which blocks the file of the second frame.
  dos::vga_show(0, frame, dos::kVgaBytes);
  // Back in text mode before the text is written; the tests look for "farewell" on standard output
  // as the sign that the ending was carried through.
  dos::set_video_mode(dos::kModeText);
  dos::cprintf("farewell");
}

struct FailedOutput {
  // More than a label: it names the scratch folder too, and the test compares it with "trace" to
  // treat that case differently.
  const char* name;
  std::function<std::vector<std::string>(const fs::path& dir)> args;
  const char* line;  // a piece of the line on standard error
};

void PrintTo(const FailedOutput& c, std::ostream* os) { *os << c.name; }

class OutputFails : public testing::TestWithParam<FailedOutput> {};

// An output that fails must not stop the program: its main runs, its last text screen is printed,
// and the failure shows in the status and in a line on standard error.
TEST_P(OutputFails, TheRunFinishesAndEndsWithStatusFour) {
  const fs::path dir = ScratchDir(std::string("failed-output-") + GetParam().name);
  // A plain file where a folder would be needed: nothing can be created beneath it, whoever runs
  // the test.
  WriteFile(dir / "afile", "x");
  std::vector<std::string> args = GetParam().args(dir);
  // A second output that works goes along with the failing one, to show that one failure does not
  // cut the other short.
  args.insert(args.end(), {"--trace", (dir / "t.txt").string()});
  // The trace case brings its own --trace, so the option and its value just added, two arguments,
  // are taken off again.
  if (std::string(GetParam().name) == "trace") args.resize(args.size() - 2);
  InProcessRun r = Headless(args, [] {
    g_called = true;
    ShowOneFrame();
  });
  EXPECT_TRUE(g_called);
  EXPECT_EQ(r.status, dos::kExitOutputFailed) << r.err;
  EXPECT_NE(r.err.find(GetParam().line), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "farewell\n");  // the ending went on
  if (std::string(GetParam().name) != "trace") {
    // The trace ends with the program's own exit code, 0, while the run as a whole ends with
    // kExitOutputFailed.
    EXPECT_EQ(ReadLines(dir / "t.txt").back(), "28 exit 0");  // the other outputs are whole
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputFails,
    testing::Values(
        FailedOutput{"dump-under-a-file",
                     [](const fs::path& d) {
                       return std::vector<std::string>{"--dump", (d / "afile" / "dump").string()};
                     },
                     "cannot write the dumps in"},
        FailedOutput{"dump-named-with-an-escape",
                     [](const fs::path&) {
                       // The escape byte in the name must come out as the four characters \033, so
                       // that a path in an error cannot change the terminal's colours.
                       return std::vector<std::string>{"--dump", "/proc/zentar\x1b[31mdump"};
                     },
                     "cannot write the dumps in /proc/zentar\\033[31mdump:"},
        FailedOutput{"dump-in-proc",
                     [](const fs::path&) {
                       // /proc lets nobody create a folder in it, not even root, so this fails
                       // under a privileged user too.
                       return std::vector<std::string>{"--dump", "/proc/zentar-dump"};
                     },
                     "cannot write the dumps in /proc/zentar-dump"},
        FailedOutput{"record-frame",
                     [](const fs::path& d) {
                       // Frames are numbered from 1, so the first is written and the second meets
                       // a folder under its name. The failure comes in the middle of the
                       // recording, not at its start.
                       fs::create_directories(d / "rec" / "000002.png");  // no file of that name
                       return std::vector<std::string>{"--record", (d / "rec").string()};
                     },
                     "; recording stops"},
        FailedOutput{"trace",
                     [](const fs::path&) {
                       // /dev/full opens like any file and refuses the writes with "No space left
                       // on device", so this error cannot be found before something is written.
                       return std::vector<std::string>{"--trace", "/dev/full"};
                     },
                     "cannot write the trace file: No space left on device"}));

// The record folder is impossible, since its parent is a plain file, and that is found before the
// program starts: hence the usage status, not the one for failed outputs. The trace comes first on
// the line, yet it must be neither emptied nor created by then, so the old file keeps its text and
// the new one does not exist.
TEST(Outputs, ARefusedLineLeavesAnOldTraceAsItWas) {
  const fs::path dir = ScratchDir("refused-trace");
  WriteFile(dir / "afile", "x");
  WriteFile(dir / "old.txt", "old trace\n");
  for (const char* trace : {"old.txt", "new.txt"}) {
    InProcessRun r =
        Headless({"--trace", (dir / trace).string(), "--record", (dir / "afile" / "x").string()},
                 &ReadAllKeys);
    EXPECT_EQ(r.status, dos::kExitUsage);
    EXPECT_FALSE(g_called);
    EXPECT_NE(r.err.find("cannot create record directory"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(dir / "old.txt"), "old trace\n");
  EXPECT_FALSE(fs::exists(dir / "new.txt"));
}

// ---- The option table as a program extends it ----

struct ViewerSettings {
  bool spin = false;
  std::vector<std::string> files;
};
// Filled by the rows that Viewer() adds, and emptied by RunViewer() before each run; without that,
// files would pile up from one run to the next.
ViewerSettings g_viewer;

// A program made of data: a name for the messages, rows for the table and a main. The help test
// calls add_options on a table of its own as well, so adding the rows must do nothing but add
// them.
dos::Program Viewer() {
  dos::Program program;
  program.name = "zentar-view";
  program.summary = "Show a 3D object.";
  program.add_options = [](dos::OptionTable& table, dos::RunSettings&) {
    // The empty second field means the option takes no value, so its callback ignores the string.
    // Returning true accepts the option; false would refuse the line.
    table.add({"spin", "", "turn the object",
               [](const std::string&, std::string*) {
                 g_viewer.spin = true;
                 return true;
               },
               "viewer"});
    // 0 and 1 are the fewest and the most of these arguments. That makes the name optional, shown
    // as [FILE.3D] in the usage line, and a second one an error.
    table.add_positional(
        {"FILE.3D", 0, 1, "the object to show", [](const std::string& value, std::string*) {
           g_viewer.files.push_back(value);
           return true;
         }});
  };
  program.main = [] { g_called = true; };
  return program;
}

// Gives back the status for a short check, and the whole result through r for its texts. Both
// globals are reset here, so one test can make several runs.
int RunViewer(std::vector<std::string> args, InProcessRun* r) {
  g_viewer = {};
  g_called = false;
  args.insert(args.begin(), "--headless");
  *r = RunInProcess(args, Viewer());
  return r->status;
}

TEST(OptionTable, AProgramAddsItsOwnRowsAndPositionalArguments) {
  InProcessRun r;
  EXPECT_EQ(RunViewer({"--spin", "CUBE.3D"}, &r), 0) << r.err;
  EXPECT_TRUE(g_called);
  EXPECT_TRUE(g_viewer.spin);
  EXPECT_EQ(g_viewer.files, std::vector<std::string>{"CUBE.3D"});

  // The first name fills the one place there is, so the second is the one complained about. Both
  // lines begin or advise with the program's own name, not zentar.
  EXPECT_EQ(RunViewer({"A.3D", "B.3D"}, &r), dos::kExitUsage);
  EXPECT_EQ(r.err, "zentar-view: unexpected argument 'B.3D'\nTry 'zentar-view --help'.\n");
  EXPECT_FALSE(g_called);

  EXPECT_EQ(RunViewer({"--", "--spin"}, &r), 0);  // after --, a name
  EXPECT_EQ(g_viewer.files, std::vector<std::string>{"--spin"});
}

TEST(OptionTable, HelpIsPrintedFromTheTableAndDashHIsHelp) {
  InProcessRun r;
  EXPECT_EQ(RunViewer({"-h"}, &r), 0);
  EXPECT_FALSE(g_called);
  // rfind() with position 0 can match at the very start alone, so this asks whether the text
  // begins so, without searching the rest.
  EXPECT_EQ(r.out.rfind("Usage: zentar-view [OPTION]... [FILE.3D]\nShow a 3D object.\n", 0), 0u)
      << r.out;
  // Every row of the table is in the help, with its argument and its line;
  // the hidden ones (for tests) are not.
  dos::OptionTable table;
  // The same rows as in the run, gathered again: the host's, the front ends' and the program's.
  // Rows may keep a pointer to the settings, so these have to live as long as the table is used.
  dos::RunSettings settings;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  Viewer().add_options(table, settings);
  for (const dos::Option& o : table.options()) {
    // The left column as the help prints it: a row with an argument reads like "--pitch HZ", one
    // without is the name alone.
    const std::string left = "--" + o.name + (o.argument.empty() ? "" : " " + o.argument);
    if (o.hidden) {
      // Looked for without spaces around it, so a hidden name may not appear inside another row's
      // help text either, nor begin the name of a visible option.
      EXPECT_EQ(r.out.find("--" + o.name), std::string::npos) << o.name;
      continue;
    }
    // The spaces on both sides keep a name from being found inside a longer one, as --keys in
    // --keys-file.
    const size_t at = r.out.find("  " + left + " ");
    ASSERT_NE(at, std::string::npos) << left;
    // Searched from the row's start onwards, so a help text that stands above its option does not
    // count.
    EXPECT_NE(r.out.find(o.help, at), std::string::npos) << o.name;
  }
  EXPECT_NE(r.out.find("  FILE.3D"), std::string::npos);
}

// apply() takes the name without its dashes and an empty value for an option that has no argument.
// It goes through the same callbacks as the command line, so a settings file gets the same checks
// and the same errors.
TEST(OptionTable, ASettingIsAppliedByItsCommandLineName) {
  dos::OptionTable table;
  dos::RunSettings settings;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  std::string error;
  EXPECT_TRUE(table.apply("heap", "64", &error)) << error;
  EXPECT_TRUE(table.apply("fullscreen", "", &error)) << error;
  EXPECT_TRUE(table.apply("headless", "", &error)) << error;
  EXPECT_EQ(settings.heap_kb, 64u);
  EXPECT_TRUE(dos::window_settings(settings).fullscreen);
  // The row for a front end just stores a name; the front end itself is looked up later by that
  // name.
  EXPECT_EQ(settings.front_end, "headless");
  // Three refusals: a value that is no number, a name no row has, and an empty value where one is
  // needed.
  EXPECT_FALSE(table.apply("heap", "lots", &error));
  EXPECT_EQ(error, "bad heap size 'lots': give 1 to 578 KB");
  EXPECT_FALSE(table.apply("colour", "red", &error));
  EXPECT_FALSE(table.apply("heap", "", &error));
}

// When before_machine returns true the run is over and its status is the one stored, here 7; main
// is not called.
TEST(OptionTable, BeforeTheMachineAProgramMayEndTheRun) {
  dos::Program program = Viewer();
  program.before_machine = [](const dos::RunSettings&, int* status) {
    *status = 7;
    return true;
  };
  g_called = false;
  EXPECT_EQ(RunInProcess({"--headless"}, program).status, 7);
  EXPECT_FALSE(g_called);
}

// ---- The front-end registry ----

// A front end that answers every key wait with Enter, for the registry test.
class EnterFrontEnd : public dos::FrontEnd {
 public:
  // The key goes into the queue that getch() reads, so the wait is answered as soon as it returns.
  // The clock of this front end stands at 0 and its delays end at once.
  void wait_for_key() override { dos::push_key(13); }
  void poll() override {}
  void delay(unsigned) override {}
  uint64_t time_ms() override { return 0; }
  void frame_shown() override {}
  void mode_changed() override {}
  void finish(int) override {}
};

// An object at namespace scope, so the name is registered while the program's statics are set up,
// before a test can ask for it.
const dos::FrontEndRegistration kEnter({"enter", [](const dos::RunSettings&, dos::FrontEndStart) {
                                          return std::unique_ptr<dos::FrontEnd>(new EnterFrontEnd);
                                        }});

TEST(FrontEnds, EachIsFoundByNameAndARowChoosesIt) {
  // Finding a front end does not start it, so the window can be looked up on a machine without a
  // display.
  for (const char* name : {"headless", "window", "enter"})
    EXPECT_NE(dos::find_front_end(name), nullptr) << name;
  EXPECT_EQ(dos::find_front_end("teletype"), nullptr);
  dos::Program program;
  program.add_options = [](dos::OptionTable& table, dos::RunSettings& settings) {
    // The callback runs after add_options has returned, so it keeps a pointer to the run's
    // settings instead of a copy, which would leave the real ones unchanged.
    dos::RunSettings* run = &settings;
    table.add({"enter", "", "answer every key with Enter",
               [run](const std::string&, std::string*) {
                 run->front_end = "enter";
                 return true;
               },
               ""});
  };
  program.main = [] { g_keys.push_back(dos::getch()); };
  g_keys.clear();
  // No --headless here: the program's own row is what chooses the front end, and the one key read
  // must be its Enter, 13.
  InProcessRun r = RunInProcess({"--enter"}, program);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(g_keys, std::vector<int>{13});
}

// A front end that finds no display, as the window without X or Wayland.
std::unique_ptr<dos::FrontEnd> MakeDark(const dos::RunSettings&, dos::FrontEndStart start) {
  // What becomes of the reason depends on start. Started through the registry, it is handed back
  // silently; with a default start, as when a test calls this itself, it is printed at once with
  // the advice. The null returned afterwards is what marks the failure.
  dos::report_no_display(start, "no display for the dark (none here)");
  return nullptr;
}

// The registry says why a front end did not start and leaves the line to the
// host, which names what to run instead; made without the host, the front end's
// line is said with that advice.
TEST(FrontEnds, WhyOneDidNotStartIsTheHostsToSay) {
  const dos::FrontEndFactory dark{"dark", &MakeDark};
  // The registry must print nothing: the reason comes back in the result without the program's
  // name or the advice, which the caller adds.
  testing::internal::CaptureStderr();
  dos::FrontEndMade made = dos::start_front_end(dark, dos::RunSettings{}, {});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(made.front, nullptr);
  EXPECT_EQ(made.failure, dos::StartFailure::kNoDisplay);
  EXPECT_EQ(made.reason, "no display for the dark (none here)");
  const std::string line =
      "zentar: no display for the dark (none here)" + dos::no_display_advice() + "\n";
  // The same function called without the registry now has to print the complete line itself.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MakeDark(dos::RunSettings{}, {}), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line);

  // Chosen by the user: no other front end in its place.
  dos::register_front_end(dark);
  dos::Program program;
  program.add_options = [](dos::OptionTable& table, dos::RunSettings& settings) {
    dos::RunSettings* run = &settings;
    table.add({"dark", "", "run in the dark",
               [run](const std::string&, std::string*) {
                 run->front_end = "dark";
                 // Marks the front end as the user's own choice, so that its failure ends the run
                 // and no other one is tried.
                 run->front_end_given = true;
                 return true;
               },
               ""});
  };
  // The program has no main, as the run has to end before one is needed. The message must be the
  // very line that the direct call printed.
  InProcessRun r = RunInProcess({"--dark"}, program);
  EXPECT_EQ(r.status, dos::kExitUsage);
  EXPECT_EQ(r.err, line);
}

// A front end's own settings, filled by its own rows.
struct PitchSettings {
  // The value the front end sees when no --pitch was given.
  unsigned long hz = 440;
};
// Written when the pitch box is made. 0 means it was not made, since no accepted pitch is 0.
unsigned long g_pitch_seen = 0;

void AddPitchOptions(dos::OptionTable* table, dos::RunSettings* settings) {
  table->add({"pitch-box", "", "run on the pitch box",
              [settings](const std::string&, std::string*) {
                settings->front_end = "pitch-box";
                settings->front_end_given = true;
                return true;
              },
              "pitch box"});
  table->add({"pitch", "HZ", "the pitch box's tone",
              [settings](const std::string& value, std::string* error) {
                unsigned long hz = 0;
                // 1 and 20000 are the bounds. On a refusal the error is set and the settings are
                // left alone, because the number goes into a local first.
                if (!dos::parse_whole_number(value, 1, 20000, &hz)) {
                  *error = "bad pitch '" + value + "'";
                  return false;
                }
                // The part is found by its type and its name together, so the reader in
                // MakePitchBox() has to use the same two.
                settings->front_end_settings.part<PitchSettings>("pitch-box").hz = hz;
                return true;
              },
              "pitch box"});
}

std::unique_ptr<dos::FrontEnd> MakePitchBox(const dos::RunSettings& settings, dos::FrontEndStart) {
  g_pitch_seen = settings.front_end_settings.get<PitchSettings>("pitch-box").hz;
  return std::unique_ptr<dos::FrontEnd>(new EnterFrontEnd);
}

// The command line parsed as the program parses its own: its outcome, with
// the settings and the error filled in.
dos::CommandLine ParseCommandLine(std::vector<std::string> args, dos::RunSettings* settings,
                                  std::string* error) {
  // The pointers lead into the strings of args, which is this function's own copy and is not
  // changed after they are taken. There is no null at the end of the list, so the parser has to go
  // by the count. The key script is thrown away.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  dos::KeyScript script;
  return dos::parse_command_line(static_cast<int>(argv.size()), argv.data(), settings, &script,
                                 error);
}

// A new front end brings its rows and its settings with its registration:
// they are in --help, the command line and the settings file fill them, and
// its make reads them, with no line of the host's files about it.
TEST(FrontEnds, OneBringsItsOwnRowsAndSettings) {
  // The third field brings the rows, so registering is all it takes for them to reach the help and
  // the command line.
  dos::register_front_end({"pitch-box", &MakePitchBox, &AddPitchOptions});
  dos::Program program;
  program.main = [] {};
  InProcessRun help = RunInProcess({"--help"}, program);
  EXPECT_NE(help.out.find("--pitch HZ"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("the pitch box's tone"), std::string::npos) << help.out;

  // The third case gives the pitch before the front end and with an equals sign: the order does
  // not matter, since the front end is made after the whole line has been read. In the last one 0
  // is out of range, so nothing is made and the value seen stays 0.
  const struct {
    std::vector<std::string> args;
    int status;
    unsigned long hz;  // what the front end saw
  } cases[] = {
      {{"--pitch-box"}, 0, 440},
      {{"--pitch-box", "--pitch", "880"}, 0, 880},
      {{"--pitch=220", "--pitch-box"}, 0, 220},
      {{"--pitch-box", "--pitch", "0"}, dos::kExitUsage, 0},
  };
  for (const auto& c : cases) {
    // Reset before each run, or a refused line would show the pitch of the run before it.
    g_pitch_seen = 0;
    InProcessRun r = RunInProcess(c.args, program);
    EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
    EXPECT_EQ(g_pitch_seen, c.hz) << c.args.back();
  }
  // Parsed without a run, to show that the value is in the settings before a front end is made.
  // "zentar" stands where the program's name does in argv.
  dos::RunSettings settings;
  std::string error;
  ASSERT_EQ(ParseCommandLine({"zentar", "--pitch", "330"}, &settings, &error),
            dos::CommandLine::kRun)
      << error;
  EXPECT_EQ(settings.front_end_settings.get<PitchSettings>("pitch-box").hz, 330u);
}

void AddEchoOptions(dos::OptionTable* table, dos::RunSettings* settings) {
  table->add({"echo-depth", "N", "the echo module's depth",
              [settings](const std::string& value, std::string* error) {
                unsigned long depth = 0;
                if (!dos::parse_whole_number(value, 1, 9, &depth)) {
                  *error = "bad echo depth '" + value + "'";
                  return false;
                }
                // A part can be a bare number as well as a struct; the name "echo" tells it from
                // the others.
                settings->front_end_settings.part<unsigned long>("echo") = depth;
                return true;
              },
              "echo"});
}

// A module's rows are there before the module: registered apart from it.
TEST(FrontEnds, AModulesRowsAreReadBeforeItOpens) {
  // Rows alone, with no front end to go with them: the option must be understood although nothing
  // called echo has been registered to run.
  dos::register_front_end_options(&AddEchoOptions);
  dos::RunSettings settings;
  std::string error;
  ASSERT_EQ(ParseCommandLine({"zentar", "--echo-depth", "3"}, &settings, &error),
            dos::CommandLine::kRun)
      << error;
  EXPECT_EQ(settings.front_end_settings.get<unsigned long>("echo"), 3u);
  // 12 is above the limit of 9, so the outcome is an error and the row's own text comes back
  // unchanged.
  EXPECT_EQ(ParseCommandLine({"zentar", "--echo-depth", "12"}, &settings, &error),
            dos::CommandLine::kError);
  EXPECT_EQ(error, "bad echo depth '12'");
}

// ---- Shared pieces of the machine ----

struct TextCase {
  const char* name;
  // As the cases show, the second value turns colour escapes on, and the third keeps the empty
  // rows at the bottom of the screen.
  dos::ConsoleTextRules rules;
  std::string expected;
};

class ConsoleText : public testing::TestWithParam<TextCase> {};

TEST_P(ConsoleText, FollowsItsRules) {
  dos::Cell cells[dos::kConsoleRows * dos::kConsoleColumns];
  for (dos::Cell& c : cells) c = {' ', 0x07};
  // Bytes that the character sets treat differently. 0xC4 stays as it is, becomes a space in ASCII
  // or a line character in UTF-8; 0 is kept as a byte but is a space in the others. 0xFF ends the
  // row as a byte, and is dropped as a trailing blank elsewhere.
  const uint8_t row1[] = {'A', 0xC4, 0, 'b', 0xFF, ' '};
  for (int i = 0; i < 6; ++i) cells[i] = {row1[i], 0x07};
  // Column 79 of the first row. Without colours it is a trailing blank and is cut off; with them
  // it has to be written, because its background can be seen.
  cells[78] = {' ', 0x10};      // a blank on blue shows on a terminal
  cells[2 * 80] = {'z', 0x1F};  // row 3
  std::string text = dos::console_text(cells, GetParam().rules);
  EXPECT_EQ(text, GetParam().expected) << GetParam().name;
}

// With colours, "A", the line, the space and "b" fill 4 columns and 74 spaces follow, which puts
// the blue blank at column 79: attribute 0x10 is black on blue, 30;44, and 0x1F is bright white on
// blue, 97;44. In the bytes case three rows end in a newline and 22 empty ones follow, 25 in all.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleText,
    testing::Values(
        TextCase{"bytes",
                 {dos::TextCharacters::kBytes, false, true},
                 std::string("A\xC4") + '\0' + "b\xFF\n\nz\n" + std::string(22, '\n')},
        TextCase{"ascii", {dos::TextCharacters::kAscii, false, false}, "A  b\n\nz\n"},
        TextCase{"utf8", {dos::TextCharacters::kUtf8, false, false}, "A\xE2\x94\x80 b\n\nz\n"},
        TextCase{"ansi",
                 {dos::TextCharacters::kUtf8, true, false},
                 "\x1b[0;39;49mA\xE2\x94\x80 b" + std::string(74, ' ') +
                     "\x1b[0;30;44m \x1b[0m\n\n\x1b[0;97;44mz\x1b[0m\n"}));

// a is due at 0, b and c at 10, d at 15. So time 9 brings one key, 10 brings two, 14 none, and a
// time long past the end still brings the last one. The count returned is of the keys delivered by
// that call.
TEST(ScriptCursor, DeliversWhatIsDueInOrder) {
  // The key queue is shared by the whole machine: keys left by another test would spoil the count
  // of 4 below, and the keys of this one are cleared at the end for the same reason.
  dos::clear_key_queue();
  dos::KeyScript script;
  ASSERT_TRUE(dos::parse_key_script("a{wait 10}bc{wait 5}d", &script, nullptr));
  dos::ScriptCursor cursor(script);
  EXPECT_EQ(cursor.next_arrival_ms(), 0u);
  EXPECT_EQ(cursor.deliver_due(9), 1u);
  EXPECT_EQ(cursor.next_arrival_ms(), 10u);
  EXPECT_EQ(cursor.deliver_due(10), 2u);
  EXPECT_EQ(cursor.deliver_due(14), 0u);
  EXPECT_FALSE(cursor.finished());
  EXPECT_EQ(cursor.deliver_due(1000), 1u);
  EXPECT_TRUE(cursor.finished());
  // With nothing left the next arrival is the largest number there is, so it compares as later
  // than any real time.
  EXPECT_EQ(cursor.next_arrival_ms(), UINT64_MAX);
  EXPECT_EQ(dos::key_queue_length(), 4u);
  dos::clear_key_queue();
}

// A link is judged by what it leads to, so one to a plain file opens and one to a FIFO does not.
// Nobody writes to the FIFO, so an open that waited for a writer would hang the test instead of
// failing it.
TEST(RegularFile, OnlyRegularFilesOpenAndNothingBlocks) {
  const fs::path dir = ScratchDir("regular-file");
  WriteFile(dir / "plain", "x");
  fs::create_symlink(dir / "plain", dir / "link");
  mkfifo((dir / "fifo").c_str(), 0600);
  fs::create_symlink(dir / "fifo", dir / "fifo-link");
  struct Case {
    std::string path;
    bool opens;
  } cases[] = {{(dir / "plain").string(), true},
               {(dir / "link").string(), true},
               {(dir / "fifo").string(), false},
               {(dir / "fifo-link").string(), false},
               {"/dev/zero", false},
               {dir.string(), false},
               {(dir / "none").string(), false}};
  for (const Case& c : cases) {
    std::string reason;
    // Success is a descriptor the caller has to close; failure is a negative number with a reason
    // in words.
    const int fd = dos::open_regular_file(c.path, &reason);
    EXPECT_EQ(fd >= 0, c.opens) << c.path << ": " << reason;
    if (fd >= 0)
      close(fd);
    else
      EXPECT_FALSE(reason.empty()) << c.path;
  }
}

}  // namespace
