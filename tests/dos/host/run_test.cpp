// The run in this process: the command line, the headless machine clock, the
// dumps, the trace and the recording.
#include <png.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "dos/clock.h"
#include "dos/console.h"
#include "dos/far_heap.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/host/run.h"
#include "dos/front_end_settings/window_settings.h"
#include "dos/vga.h"
#include "tests/support/command.h"
#include "tests/support/files.h"
#include "tests/support/run_in_process.h"

namespace fs = std::filesystem;

namespace {

// What the program functions below saw.
std::vector<uint64_t> g_times;
std::vector<int> g_keys;
// Set by a program that got as far as its mark, so false after a run means the program never
// started or was ended before that point.
bool g_called = false;

// Reading the clock does not move it, so a program can call this between steps without changing
// the times that follow.
void Note() { g_times.push_back(dos::machine_time_ms()); }

// Programs reach a run as plain function pointers and cannot capture, so they report through
// globals. Those outlive a test, and clearing them here keeps one test's times and keys out of the
// next.
class Run : public testing::Test {
 protected:
  void SetUp() override {
    g_times.clear();
    g_keys.clear();
    g_called = false;
  }
  // Takes the arguments by value because it puts --headless in front of them; the caller's own
  // list stays as it was, which matters for the test parameter.
  static InProcessRun Headless(std::vector<std::string> args, void (*program)()) {
    args.insert(args.begin(), "--headless");
    return RunInProcess(args, program);
  }
};

// ---- The command line ----

void MarkCalled() { g_called = true; }

struct BadLine {
  std::vector<std::string> args;
  // Looked for in the first line of the error output only, so a match in the hint below it does
  // not count.
  const char* names;  // a piece of the message
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLine. Without it a failing case would be shown as raw bytes instead of its command line.
void PrintTo(const BadLine& line, std::ostream* os) {
  for (const std::string& a : line.args) *os << a << ' ';
}

class RunRefuses : public Run, public testing::WithParamInterface<BadLine> {};

TEST_P(RunRefuses, WithOneLineAHintAndStatusTwo) {
  InProcessRun r = Headless(GetParam().args, &MarkCalled);
  EXPECT_EQ(r.status, dos::kExitUsage);
  EXPECT_FALSE(g_called);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // is an ASSERT because the checks below take the message apart.
  ASSERT_EQ(r.err.rfind("zentar: ", 0), 0u) << r.err;
  size_t eol = r.err.find('\n');
  EXPECT_NE(r.err.substr(0, eol).find(GetParam().names), std::string::npos) << r.err;
  // Comparing all that follows the first line break proves that the message is one line and that
  // nothing comes after the hint. With no line break at all, eol + 1 wraps to 0, the whole text is
  // compared and the check fails.
  EXPECT_EQ(r.err.substr(eol + 1), "Try 'zentar --help'.\n");
  EXPECT_EQ(r.out, "");
}

// Each row pairs a command line with the piece its message must name. In "ab{Nope}" the brace is
// the third character, so positions in a key script count from 1. The last two rows fail on a path
// and not on the spelling, yet must end the same way, before the program is called.
INSTANTIATE_TEST_SUITE_P(
    Table, RunRefuses,
    testing::Values(BadLine{{"--bogus"}, "--bogus"}, BadLine{{"stray"}, "stray"},
                    BadLine{{"--machine", "z80"}, "z80"}, BadLine{{"--machine"}, "--machine"},
                    BadLine{{"--heap", "0"}, "heap"}, BadLine{{"--heap", "12k"}, "12k"},
                    BadLine{{"--heap", "4000000"}, "4000000"}, BadLine{{"--heap=-1"}, "-1"},
                    BadLine{{"--refresh", "fast"}, "fast"}, BadLine{{"--scale", "0"}, "scale"},
                    BadLine{{"--headless=yes"}, "--headless"},
                    BadLine{{"--keys", "ab{Nope}"}, "unknown key {Nope} at character 3"},
                    BadLine{{"--keys-file", "/nonexistent/keys"}, "/nonexistent/keys"},
                    BadLine{{"--trace", "/nonexistent/dir/t.txt"}, "/nonexistent/dir/t.txt"}));

TEST_F(Run, HelpListsEveryOption) {
  InProcessRun r = RunInProcess({"--help"}, &MarkCalled);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(g_called);
  // The blank after "--keys " matters: without it the entry for --keys-file would satisfy the
  // search too.
  for (const char* option :
       {"--headless", "--keys ", "--keys-file", "--machine", "--heap", "--refresh", "--dump",
        "--record", "--trace", "--data-dir", "--scale", "--fullscreen", "--integer-scaling",
        "--font", "--close-at-end", "--help", "--version"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  // Options for tests are accepted (see AFailedAllocation...) but not offered.
  EXPECT_EQ(r.out.find("--fail-alloc"), std::string::npos) << r.out;
}

TEST_F(Run, VersionPrintsTheVersion) {
  InProcessRun r = RunInProcess({"--version"}, &MarkCalled);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "zentar 1.0.0\n");
  EXPECT_FALSE(g_called);
}

TEST_F(Run, AKeysFileIsTypedAfterTheKeysOption) {
  fs::path dir = ScratchDir("keys-file");
  {
    std::FILE* f = std::fopen((dir / "keys.txt").c_str(), "w");
    std::fputs("b{Enter}\n", f);
    // Closing flushes the text to disk, so it has to happen before the run opens the file.
    std::fclose(f);
  }
  // The three reads give 'a' from the option, then 'b' and 13 for {Enter} from the file. No fourth
  // key is read, so the file's closing line break is not covered here.
  InProcessRun r = Headless({"--keys", "a", "--keys-file", (dir / "keys.txt").string()}, [] {
    for (int i = 0; i < 3; ++i) g_keys.push_back(dos::getch());
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(g_keys, (std::vector<int>{'a', 'b', 13}));
}

TEST_F(Run, ANormalEndReturnsZeroAndAFatalEndItsStatus) {
  EXPECT_EQ(Headless({}, &MarkCalled).status, 0);
  EXPECT_TRUE(g_called);
  EXPECT_EQ(Headless({}, [] { dos::exit_program(dos::kExitFatal); }).status, dos::kExitFatal);
}

TEST_F(Run, TheHeapAndTheFailingAllocationAreSettings) {
  // Static, so that the program, which captures nothing, can still fill it.
  static void* blocks[3];
  InProcessRun r = Headless({"--heap", "32", "--fail-alloc", "2"}, [] {
    // Read before the first allocation, so the figure is the whole heap: 32 KB, or 32768 bytes.
    g_times.push_back(dos::farcoreleft());
    for (void*& b : blocks) b = dos::farmalloc(16);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(g_times, (std::vector<uint64_t>{32 * 1024}));
  // The setting counts allocations from 1 and fails just that one: the second gives null and the
  // third succeeds again.
  EXPECT_NE(blocks[0], nullptr);
  EXPECT_EQ(blocks[1], nullptr);
  EXPECT_NE(blocks[2], nullptr);
}

// ---- The headless machine clock ----

TEST_F(Run, TimeMovesByDelaysByEmptyPollsAndByPacedFrames) {
  // The delay gives 40 and three empty polls at 1 ms each give 43. Seventy frames add exactly
  // 1000, giving 1043; rounding each frame down to 14 ms would add only 980. One more frame adds
  // 1000/70, in whole milliseconds 14, giving 1057.
  InProcessRun r = Headless({}, [] {
    Note();
    dos::delay(40);
    Note();
    for (int i = 0; i < 3; ++i) dos::kbhit();
    Note();
    dos::set_video_mode(dos::kModeGraphics);
    static uint8_t frame[dos::kVgaBytes];
    for (int i = 0; i < 70; ++i) dos::vga_show(0, frame, dos::kVgaBytes);
    Note();  // 70 frames at 70 Hz are exactly one second
    dos::vga_show(0, frame, dos::kVgaBytes);
    Note();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(g_times, (std::vector<uint64_t>{0, 40, 43, 1043, 1057}));
}

TEST_F(Run, UnpacedFramesAndTextModeCopiesTakeNoTime) {
  auto program = [] {
    static uint8_t frame[dos::kVgaBytes];
    dos::vga_show(0, frame, 100);  // text mode: nothing is shown
    Note();
    dos::set_video_mode(dos::kModeGraphics);
    for (int i = 0; i < 10; ++i) dos::vga_show(0, frame, dos::kVgaBytes);
    Note();
  };
  EXPECT_EQ(Headless({"--refresh", "0"}, program).status, 0);
  EXPECT_EQ(Headless({"--refresh", "50"}, program).status, 0);
  // Both runs append to the same list, and each starts its clock at 0. The first pair is the
  // unpaced run; in the second, ten frames at 50 Hz take 20 ms each, so 200.
  EXPECT_EQ(g_times, (std::vector<uint64_t>{0, 0, 0, 200}));
}

TEST_F(Run, GetchMovesTimeToTheNextKeysArrival) {
  InProcessRun r = Headless({"--keys", "a{wait 500}bc{wait 250}{Up}"}, [] {
    for (int i = 0; i < 5; ++i) {
      g_keys.push_back(dos::getch());
      Note();
    }
  });
  EXPECT_EQ(r.status, 0);
  // {Up} takes two reads, 0 and then the scan code 72, which is why four keys need five calls.
  // Both halves arrive at the same time, 750.
  EXPECT_EQ(g_keys, (std::vector<int>{'a', 'b', 'c', 0, 72}));
  EXPECT_EQ(g_times, (std::vector<uint64_t>{0, 500, 500, 750, 750}));
}

TEST_F(Run, AKeyThatHasNotArrivedIsNotWaiting) {
  InProcessRun r = Headless({"--keys", "{wait 100}x"}, [] {
    while (dos::kbhit()) dos::getch();  // drops nothing: x has not arrived
    // The poll above found nothing and took 1 ms, so this brings the clock to 99, one short of the
    // key's arrival.
    dos::delay(98);
    // Unlike an empty kbhit, key_waiting takes no time; otherwise the last reading would be later
    // than 100.
    g_keys.push_back(dos::key_waiting());
    dos::delay(1);  // now 99 + the 1 ms the empty kbhit took
    g_keys.push_back(dos::key_waiting());
    g_keys.push_back(dos::getch());
    Note();
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(g_keys, (std::vector<int>{0, 1, 'x'}));
  EXPECT_EQ(g_times, (std::vector<uint64_t>{100}));
}

TEST_F(Run, WaitingInGetchWithTheScriptOverEndsWithStatusThree) {
  fs::path dir = ScratchDir("script-over");
  // The second getch has no key left to wait for and ends the run inside the call, so the mark
  // after it is not reached. The dump must still be written on this way out.
  InProcessRun r = Headless({"--keys", "a", "--dump", (dir / "dump").string()}, [] {
    dos::cprintf("Hit any key...");
    g_keys.push_back(dos::getch());
    g_keys.push_back(dos::getch());
    g_called = true;
  });
  EXPECT_EQ(r.status, dos::kExitScriptEnded);
  EXPECT_FALSE(g_called);
  EXPECT_EQ(g_keys, (std::vector<int>{'a'}));
  EXPECT_EQ(ReadLines(dir / "dump" / "text.txt").at(0), "Hit any key...");
}

TEST_F(Run, PollingFiveSecondsWithoutAFrameIsWaitingForAKey) {
  auto program = [] {
    // With no key to come, only the run itself can end this loop: each empty poll moves the clock
    // by 1 ms until the five seconds are used up.
    while (!dos::kbhit()) {
    }
    Note();
    g_keys.push_back(dos::getch());
  };
  EXPECT_EQ(Headless({}, program).status, dos::kExitScriptEnded);
  // This has to be checked before the second run, which adds to the same list. Empty means the
  // first run ended inside the polling loop.
  EXPECT_TRUE(g_times.empty());
  // With a key still to come, the clock moves on to it.
  EXPECT_EQ(Headless({"--keys", "{wait 9000}k"}, program).status, 0);
  EXPECT_EQ(g_times, (std::vector<uint64_t>{9000}));
  EXPECT_EQ(g_keys, (std::vector<int>{'k'}));
}

TEST_F(Run, PollingWhileShowingFramesIsNotWaiting) {
  InProcessRun r = Headless({}, [] {
    dos::set_video_mode(dos::kModeGraphics);
    static uint8_t frame[dos::kVgaBytes];
    // Twenty seconds is four times the limit for polling without a frame, so the run gets to its
    // end only if shown frames keep the polls from counting as a wait.
    while (dos::machine_time_ms() < 20000) {
      dos::kbhit();
      // A copy of part of the screen counts as a frame too: at 320 bytes a row this is 150 rows,
      // starting at row 24.
      dos::vga_show(7680, frame + 7680, 48000);
    }
    g_called = true;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(g_called);
}

TEST_F(Run, MouseItemsReachTheDriverAtTheirArrival) {
  static int seen[4];
  InProcessRun r =
      Headless({"--keys", "{Move 100 50}{wait 10}{Press L}{Release L}{Move 700 300}"}, [] {
        dos::delay(0);
        seen[0] = dos::mouse_x();
        // Function 5 of the mouse interrupt asks about presses of the button given in bx, 0 being
        // the left one, and answers with their count in bx.
        dos::MouseRegisters press{5, 0, 0, 0};
        dos::int33(&press);
        seen[1] = press.bx;  // the press has not arrived
        dos::delay(10);
        // The call writes its answer into the same registers, so the request has to be filled in
        // again.
        press = {5, 0, 0, 0};
        dos::int33(&press);
        seen[2] = press.bx;
        seen[3] = dos::mouse_x();
      });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(seen[0], 100);
  EXPECT_EQ(seen[1], 0);
  EXPECT_EQ(seen[2], 1);
  EXPECT_GE(seen[3], 638);  // clamped by the driver to its last position
  EXPECT_LE(seen[3], 639);
}

// ---- Trace, dumps and recording ----

TEST_F(Run, TheTraceHasOneLinePerEventWithTheMachineTime) {
  fs::path dir = ScratchDir("trace");
  InProcessRun r = Headless({"--keys", "{wait 100}x", "--trace", (dir / "t.txt").string()}, [] {
    static uint8_t frame[dos::kVgaBytes];
    dos::set_video_mode(19);
    dos::vga_show(7680, frame, 48000);
    dos::delay(40);
    dos::getch();
    dos::set_video_mode(7);  // not a mode of this adapter: ignored
    dos::set_video_mode(3);
  });
  EXPECT_EQ(r.status, 0);
  // The frame takes 14 ms at the default rate, so the delay starts at 14 and would end at 54;
  // getch then moves the clock to the key at 100. 120 is the code of 'x'. The refused mode 7
  // leaves no line.
  EXPECT_EQ(ReadLines(dir / "t.txt"),
            (std::vector<std::string>{"0 mode 19", "0 show 7680 48000", "14 delay 40",
                                      "100 key 120", "100 mode 3", "100 exit 0"}));
}

// The PNG's size, pixels and palette.
struct Png {
  // Zero until the whole file has been read, so a caller sees a failed read as a wrong width.
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<png_color> palette;
};

Png ReadPng(const fs::path& path) {
  Png png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
  // The file itself must hold palette indexes. From a true-colour file libpng would build a
  // palette of its own, and the pixel values would no longer be the program's.
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLORMAP, PNG_FORMAT_FLAG_COLORMAP);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // The size depends on the format, so the format has to be set first. With a colour map it is one
  // byte a pixel.
  png.pixels.resize(PNG_IMAGE_SIZE(image));
  // Room for the largest palette there is. libpng writes plain red, green, blue bytes here, which
  // is the layout of png_color.
  png.palette.resize(256);
  if (!png_image_finish_read(&image, nullptr, png.pixels.data(), 0, png.palette.data())) return png;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  return png;
}

TEST_F(Run, TextDumpsHoldRowsAttributesAndTheCursor) {
  fs::path dir = ScratchDir("text-dump");
  InProcessRun r = Headless({"--dump", dir.string()}, [] {
    dos::textbackground(1);
    dos::textcolor(15);
    dos::cprintf("Title  ");
    dos::textbackground(0);
    dos::textcolor(7);
    dos::gotoxy(5, 3);
    dos::cprintf("x y");
  });
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> rows = ReadLines(dir / "text.txt");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "Title");  // trailing blanks removed, even coloured ones
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "    x y");
  std::vector<std::string> attrs = ReadLines(dir / "text.attr");
  ASSERT_EQ(attrs.size(), 25u);
  // Eighty cells a row, two hex digits each.
  for (const std::string& line : attrs) EXPECT_EQ(line.size(), 160u);
  // Background in the high digit, text colour in the low one: seven cells of 1F for "Title" and
  // its two blanks, then an untouched cell with the default 07.
  EXPECT_EQ(attrs[0].substr(0, 16), "1F1F1F1F1F1F1F07");
  // Column before row, both counted from 1: three characters written from column 5 leave the
  // cursor at 8.
  EXPECT_EQ(ReadFile(dir / "cursor.txt"), "8 3\n");
  EXPECT_FALSE(fs::exists(dir / "vga.png"));  // no graphics frame was shown
}

TEST_F(Run, TheVgaDumpIsTheLastGraphicsFrameWithTheDacAsPalette) {
  fs::path dir = ScratchDir("vga-dump");
  InProcessRun r = Headless({"--dump", dir.string()}, [] {
    static uint8_t frame[dos::kVgaBytes];
    dos::set_video_mode(dos::kModeGraphics);
    frame[0] = 1;
    frame[dos::kVgaBytes - 1] = 200;
    dos::outp(dos::kDacWriteIndexPort, 200);
    // The three writes to one port are red, green and blue of entry 200, in six bits each, so 63
    // is full strength and comes out as 255.
    for (uint8_t v : {63, 0, 32}) dos::outp(dos::kDacDataPort, v);
    dos::vga_show(0, frame, dos::kVgaBytes);
    // Back in text mode a copy changes memory but is not shown.
    dos::set_video_mode(dos::kModeText);
    frame[0] = 9;
    dos::vga_show(0, frame, 4);
  });
  EXPECT_EQ(r.status, 0);
  Png png = ReadPng(dir / "vga.png");
  ASSERT_EQ(png.width, 320);
  ASSERT_EQ(png.height, 200);
  // Still 1 and not the 9 copied later, so the dump holds the last frame shown, not the memory at
  // the end.
  EXPECT_EQ(png.pixels[0], 1);
  EXPECT_EQ(png.pixels[dos::kVgaBytes - 1], 200);
  EXPECT_EQ(png.palette[200].red, 255);
  EXPECT_EQ(png.palette[200].green, 0);
  EXPECT_EQ(png.palette[200].blue, dos::dac_to_8bit(32));
  EXPECT_EQ(png.palette[1].blue, dos::dac_to_8bit(42));  // the default blue
}

TEST_F(Run, RecordingWritesEveryShownFrame) {
  fs::path dir = ScratchDir("record");
  InProcessRun r = Headless({"--record", (dir / "frames").string()}, [] {
    static uint8_t frame[dos::kVgaBytes];
    dos::vga_show(0, frame, 100);  // text mode: not shown, not recorded
    dos::set_video_mode(dos::kModeGraphics);
    for (int i = 0; i < 3; ++i) {
      // Each frame carries its own number in the first pixel, so the check below catches files
      // that are swapped, repeated or counted from 0.
      frame[0] = static_cast<uint8_t>(i + 1);
      dos::vga_show(0, frame, dos::kVgaBytes);
    }
  });
  EXPECT_EQ(r.status, 0);
  for (int i = 1; i <= 3; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", i);
    Png png = ReadPng(dir / "frames" / name);
    ASSERT_EQ(png.width, 320) << name;
    EXPECT_EQ(png.pixels[0], i);
  }
  EXPECT_FALSE(fs::exists(dir / "frames" / "000004.png"));
}

}  // namespace

namespace {

// Thrown by the exit hook to get out of getch, which would otherwise end the test process; it
// carries the status out to the catch.
struct QuietExit {
  int status;
};

TEST(QuietFrontEnd, WithoutARunTimeIsCountedAndWaitingForAKeyEndsWithStatusThree) {
  dos::set_exit_hook([](int status) { throw QuietExit{status}; });
  // No run has reset the clock here, so times are measured from whatever it shows: 25 for the
  // delay and 1 for the empty poll.
  uint64_t start = dos::machine_time_ms();
  dos::delay(25);
  EXPECT_EQ(dos::kbhit(), 0);
  EXPECT_EQ(dos::machine_time_ms(), start + 26);
  // A value that is no expected status, so a getch that simply returned would fail the check.
  int status = -1;
  try {
    dos::getch();
  } catch (const QuietExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, dos::kExitScriptEnded);
  // The hook is global. Left in place, it would throw into later tests, where nothing catches a
  // QuietExit.
  dos::set_exit_hook(nullptr);
}

TEST(CommandLine, TheWindowsOptionsAreKeptForIt) {
  const char* args[] = {
      "zentar",       "--scale", "3", "--fullscreen", "--integer-scaling", "--font",     "x.psf",
      "--refresh=60", "--keys",  "a", "--keys",       "{Enter}",           "--data-dir", "/d"};
  dos::RunSettings settings;
  dos::KeyScript script;
  std::string error;
  // The 14 is the number of entries in args and must change with them. The casts only satisfy the
  // parser's char** parameter; the strings are literals and must not be written to.
  ASSERT_EQ(dos::parse_command_line(14, const_cast<char**>(args), &settings, &script, &error),
            dos::CommandLine::kRun)
      << error;
  EXPECT_EQ(settings.front_end, "window");
  EXPECT_EQ(dos::window_settings(settings).scale, 3);
  EXPECT_TRUE(dos::window_settings(settings).fullscreen);
  EXPECT_TRUE(dos::window_settings(settings).integer_scaling);
  EXPECT_EQ(dos::window_settings(settings).font_path, "x.psf");
  EXPECT_EQ(settings.refresh_hz, 60);
  // Repeated --keys add to the script in the order given instead of replacing each other.
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].value, 'a');
  EXPECT_EQ(script[1].value, 13);
  EXPECT_EQ(settings.data_dir, "/d");
  // Neither --heap nor --machine was given, so these two are the defaults.
  EXPECT_EQ(settings.heap_kb, 560u);
  EXPECT_EQ(settings.machine, "auto");
}

// Installed without the zentar-window package (the program and the
// terminal's module alone), --window, and a run with no terminal to fall
// back on, name the package to install.
TEST(WindowNotInstalled, TheMessageNamesThePackage) {
  const fs::path built = fs::path(ZENTAR_BINARY).parent_path();
  const fs::path modules = built / "lib/zentar/modules";
  // Only a build that has the window as a separate module can be installed without it.
  if (!fs::exists(modules / "window.so")) GTEST_SKIP() << "the window is built in";
  const fs::path root = ScratchDir("window-not-installed");
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib/zentar/modules");
  fs::copy_file(ZENTAR_BINARY, root / "bin/zentar");
  // Only the terminal's module is copied; the absence of window.so beside it is the condition
  // under test.
  fs::copy_file(modules / "terminal.so", root / "lib/zentar/modules/terminal.so");
  const std::string program = (root / "bin/zentar").string();
  for (const std::string args : {"--window", ""}) {
    int status = 0;
    // Standard input comes from /dev/null, so it is not a terminal, and the error output is joined
    // to the captured text because the message is looked for there.
    const std::string err =
        CommandOutput("env DISPLAY=:0 " + program + " " + args + " </dev/null 2>&1", &status);
    // The status is in the form wait gives, and WEXITSTATUS means something only once WIFEXITED is
    // true, so a crash is not taken for an exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args << ": " << err;
    EXPECT_EQ(err.substr(0, err.find('\n')),
              "zentar: the window is not installed: install the zentar-window package (apt "
              "install zentar-window); run in a terminal with --terminal, or with --headless")
        << args;
  }
}

}  // namespace
