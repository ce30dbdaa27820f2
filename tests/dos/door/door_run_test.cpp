// The door played by a board and a caller: the screens read on the caller's
// terminal, the golden form saved in the caller's folder, a hang-up, the
// limits, two nodes at once, and --list over the inbox.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

#include "tests/dos/door/door_caller.h"
#include "tests/support/command.h"
#include "tests/support/files.h"
#include "tests/support/form_keys.h"
#include "tests/support/missing_tool.h"

namespace fs = std::filesystem;

namespace {

const char kSynchronetStdio[] =
    "0\n-1\n38400\nSynchronet BBS for Linux Version 3.20\n7\nALEX SAMPLE\nNIGHT "
    "OWL\n90\n60\n1\n3\n";
const char kSynchronetSocket[] =
    "2\n@HANDLE@\n38400\nSynchronet BBS for Linux Version 3.20\n7\nALEX SAMPLE\nNIGHT "
    "OWL\n90\n60\n1\n"
    "3\n";
const char kMysticSocket[] =
    "2\r\n@HANDLE@\r\n38400\r\nMystic BBS 1.12\r\n7\r\nAlex Sample\r\nNight "
    "Owl\r\n90\r\n60\r\n1\r\n"
    "2\r\n";
const char kEnigmaStdio[] =
    "2\r\n-1\r\n0\r\nENiGMA 1/2 v0.0.14-beta\r\n12\r\nSam "
    "Sysop\r\nsysop\r\n255\r\n546\r\n1\r\n2\r\n";
const char kWwiv[] = "0\n0\n38400\nWWIV 5.7\n1\nSam Sysop\nSam\n255\n3600\n1\n1\n";
const char kDoorSys[] =
    "COM0:\n38400\n8\n4\n38400\nY\nN\nY\nY\nAlex Sample\nSpringfield\n555\n555\npw\n90\n5\n"
    "01/01/27\n3600\n60\nGR\n24\nY\n\n\n01/01/99\n7\nZ\n0\n0\n0\n0\n\n\n\n\nNight Owl\n";

// From the start-up report to the form: a key, then Space over the intro.
const char kToForm[] = "x{wait 300} ";

std::string Step(const std::string& kind, const std::string& value, double seconds = -1) {
  std::string step = "[" + JsonString(kind) + "," + JsonString(value);
  if (seconds >= 0) step += "," + std::to_string(seconds);
  return step + "]";
}
std::string Steps(std::initializer_list<std::string> steps) {
  std::string json = "[";
  for (const std::string& s : steps) json += (json.size() > 1 ? "," : "") + s;
  return json + "]";
}
std::string Exit(double seconds) { return "[\"exit\"," + std::to_string(seconds) + "]"; }

#define SKIP_WITHOUT_PYTE() \
  if (!PyteThere()) ZENTAR_SKIP_WITHOUT_TOOL() << "python3-pyte is not installed"

struct Board {
  const char* name;
  const char* drop_name;
  const char* drop;
  const char* link;
  int rows;
  const char* caller_folder;
};

const Board kBoards[] = {
    {"synchronet_stdio_80x24", "DOOR32.SYS", kSynchronetStdio, "pty", 24, "7-NIGHT_OWL"},
    {"synchronet_stdio_80x25", "DOOR32.SYS", kSynchronetStdio, "pty", 25, "7-NIGHT_OWL"},
    {"wwiv_80x25", "DOOR32.SYS", kWwiv, "pty", 25, "1-Sam"},
    {"enigma_80x24", "door32.sys", kEnigmaStdio, "pty", 24, "12-sysop"},
    {"mystic_door_sys_80x24", "DOOR.SYS", kDoorSys, "pty", 24, "7-Night_Owl"},
    {"synchronet_socket_80x24", "DOOR32.SYS", kSynchronetSocket, "socket", 24, "7-NIGHT_OWL"},
};

class BoardStartsTheDoor : public testing::TestWithParam<Board> {};

// The start-up report, the form and the farewell read on the caller's
// screen; every byte is code page 437 and every sequence one that any BBS
// terminal takes; nothing reaches standard error.
TEST_P(BoardStartsTheDoor, TheCallerReadsEveryScreen) {
  SKIP_WITHOUT_PYTE();
  const Board& b = GetParam();
  CallerSide side;
  side.link = b.link;
  side.rows = b.rows;
  side.drop_name = b.drop_name;
  side.drop_text = b.drop;
  side.steps =
      Steps({Step("text", "Hit any key", 10), Step("screen", "startup"), Step("type", kToForm),
             Step("text", "SysOp's Handle", 10), Step("type", "My Board"),
             Step("text", "My Board_", 5), Step("screen", "form"), Step("type", "{Esc}"),
             Step("text", "Pelkin", 10), Step("screen", "farewell"), Exit(10)});
  const CallerReport r = Call(side, ScratchDir(std::string("door-board-") + b.name));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.status, "0") << r.log;
  EXPECT_TRUE(r.seen.at("Hit any key"));
  EXPECT_NE(r.screens.at("startup").find("ZENTAR-NET Application"), std::string::npos);
  EXPECT_TRUE(r.seen.at("SysOp's Handle")) << r.screens.at("form");
  EXPECT_TRUE(r.seen.at("My Board_")) << r.screens.at("form");
  EXPECT_NE(r.screens.at("form").find("BBS Name:"), std::string::npos);
  EXPECT_TRUE(r.seen.at("Pelkin")) << r.screens.at("farewell");
  EXPECT_EQ(r.unsafe, 0) << r.sequences;
  EXPECT_EQ(r.utf8, 0);
  EXPECT_EQ(r.err, "");
  if (std::string(b.link) == "pty") {
    EXPECT_EQ(r.modes_kept, 1);
  }
  EXPECT_NE(r.log.find("a call for"), std::string::npos) << r.log;
  // What would have gone to standard error is the door's own lines only.
  std::istringstream lines(r.log);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(line.find(" node "), std::string::npos) << line;
  EXPECT_TRUE(fs::is_directory(r.inbox / b.caller_folder)) << r.log;
  // Another user of the machine cannot read a caller's applications.
  EXPECT_EQ(fs::status(r.inbox / b.caller_folder).permissions() & fs::perms::others_all,
            fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(Door, BoardStartsTheDoor, testing::ValuesIn(kBoards),
                         [](const testing::TestParamInfo<Board>& info) { return info.param.name; });

// A caller whose terminal says it has sixel (SyncTERM) gets the graphics
// screen as sixel images; the text screens stay text.
TEST(DoorSixel, ATerminalThatSaysItHasSixelGetsImages) {
  SKIP_WITHOUT_PYTE();
  CallerSide side;
  side.link = "socket";
  side.rows = 25;
  side.sixel = true;
  side.drop_text = kSynchronetSocket;
  side.steps = Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("sleep", "", 1),
                      Step("type", "{Esc}"), Step("text", "Pelkin", 10), Exit(10)});
  const CallerReport r = Call(side, ScratchDir("door-sixel"));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.status, "0") << r.log;
  EXPECT_GT(r.sixel_images, 0);
  EXPECT_EQ(r.unsafe, 0) << r.sequences;
  EXPECT_NE(r.log.find("sixel"), std::string::npos) << r.log;
  EXPECT_TRUE(r.seen.at("Pelkin"));
}

// A terminal that answers no question: the start-up's wait is a moment, the
// screens go out unpaced, and the form fills in as anywhere.
TEST(DoorQuestions, ATerminalThatAnswersNothingStillGetsEveryScreen) {
  SKIP_WITHOUT_PYTE();
  CallerSide side;
  side.drop_text = kSynchronetStdio;
  side.mute = true;
  side.steps =
      Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
             Step("type", "Quiet Board"), Step("text", "Quiet Board_", 5), Step("type", "{Esc}"),
             Step("text", "Pelkin (which", 10), Exit(10)});
  const CallerReport r = Call(side, ScratchDir("door-mute"));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.status, "0") << r.log;
  EXPECT_TRUE(r.seen.at("Quiet Board_"));
  EXPECT_TRUE(r.seen.at("Pelkin (which"));
  EXPECT_EQ(r.unsafe, 0) << r.sequences;
}

// A board that passes UTF-8 on to its callers: --door-charset utf-8.
TEST(DoorCharset, Utf8WhenTheBoardAsksForIt) {
  SKIP_WITHOUT_PYTE();
  CallerSide side;
  side.drop_text = kSynchronetStdio;
  side.charset = "utf-8";
  side.door_args = {"--door-charset", "utf-8"};
  side.steps =
      Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
             Step("screen", "form"), Step("type", "{Esc}"), Step("text", "Pelkin", 10), Exit(10)});
  const CallerReport r = Call(side, ScratchDir("door-utf8"));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.status, "0");
  EXPECT_GT(r.utf8, 0);
  // The half blocks read as the characters they are.
  EXPECT_NE(r.screens.at("form").find("\u2580"), std::string::npos) << r.screens.at("form");
  EXPECT_EQ(r.unsafe, 0) << r.sequences;
}

// A drop file is one caller's: no settings file may name one.
TEST(DoorDropFile, TheSettingsFileCannotHoldADoor) {
  const fs::path dir = ScratchDir("door-settings");
  fs::create_directories(dir / "config" / "zentar");
  std::ofstream(dir / "config" / "zentar" / "zentar.conf") << "door /tmp/DOOR32.SYS\n";
  int status = 0;
  const std::string out = CommandOutput("XDG_CONFIG_HOME=" + (dir / "config").string() + " " +
                                            std::string(ZENTAR_BINARY) + " --headless 2>&1",
                                        &status);
  EXPECT_EQ(WEXITSTATUS(status), 2) << out;
  EXPECT_NE(out.find("door"), std::string::npos) << out;
}

struct Enter {
  const char* name;
  const char* enter;
  const char* drop;
  const char* link = "socket";  // or telnet-client: Debian's telnet in a pty calls
};
class GoldenForm : public testing::TestWithParam<Enter> {};

// The golden form typed by a telnet caller saves the golden ZBBS.APP in the
// caller's folder of the inbox.
TEST_P(GoldenForm, TypedOverTelnetItLandsInTheCallersFolder) {
  SKIP_WITHOUT_PYTE();
  if (std::string(GetParam().link) == "telnet-client" && CommandOutput("command -v telnet").empty())
    ZENTAR_SKIP_WITHOUT_TOOL() << "telnet (inetutils-telnet) is not installed";
  CallerSide side;
  side.link = GetParam().link;
  side.enter = GetParam().enter;
  side.drop_text = GetParam().drop;
  side.steps =
      Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
             Step("type", GoldenFormKeys() + "y"), Step("text", "Pelkin", 20), Exit(10)});
  const CallerReport r = Call(side, ScratchDir(std::string("door-golden-") + GetParam().name));
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.status, "0") << r.log;
  const fs::path golden = fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP";
  const std::string folder =
      std::string(GetParam().drop) == kMysticSocket ? "7-Night_Owl" : "7-NIGHT_OWL";
  EXPECT_EQ(ReadFile(r.inbox / folder / "ZBBS.APP"), ReadFile(golden)) << r.log;
  EXPECT_EQ(r.unsafe, 0) << r.sequences;
  EXPECT_EQ(r.utf8, 0);
}

INSTANTIATE_TEST_SUITE_P(Door, GoldenForm,
                         testing::Values(Enter{"cr_lf", "crlf", kMysticSocket},
                                         Enter{"cr_nul", "crnul", kSynchronetSocket},
                                         Enter{"debian_telnet", "crnul", kMysticSocket,
                                               "telnet-client"}),
                         [](const testing::TestParamInfo<Enter>& info) { return info.param.name; });

struct HangUp {
  const char* name;
  const char* link;
  const char* how;  // hangup, or a signal's name
  const char* status;
};
class CallerHangsUp : public testing::TestWithParam<HangUp> {};

// A hang-up in the form ends the run with the typed application kept, and
// the caller who calls again starts with it.
TEST_P(CallerHangsUp, TheRunEndsAndTheApplicationIsKept) {
  SKIP_WITHOUT_PYTE();
  const HangUp& h = GetParam();
  CallerSide side;
  side.link = h.link;
  side.drop_text = std::string(h.link) == "socket" ? kSynchronetSocket : kSynchronetStdio;
  const std::string ending =
      std::string(h.how) == "hangup" ? Step("hangup", "") : Step("signal", h.how);
  side.steps =
      Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
             Step("type", "Half Done{Enter}Salem"), Step("text", "Salem_", 5), ending, Exit(10)});
  const fs::path dir = ScratchDir(std::string("door-hangup-") + h.name);
  const CallerReport r = Call(side, dir);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.status, h.status) << r.log;
  // A board's signal leaves the pty there: its modes are as the door found them.
  if (std::string(h.link) == "pty" && std::string(h.how) != "hangup") {
    EXPECT_EQ(r.modes_kept, 1);
  }
  const std::string kept = ReadFile(r.inbox / "7-NIGHT_OWL" / "unfinished.app");
  EXPECT_NE(kept.find("Half Done"), std::string::npos) << r.log;
  EXPECT_NE(kept.find("Salem"), std::string::npos) << r.log;
  EXPECT_EQ(r.err, "");
  // Kept for this caller only, not in the state folder every caller shares.
  EXPECT_FALSE(fs::exists(dir / "state" / "zentar")) << r.log;
  // The caller comes back: the form starts with what was kept.
  CallerSide again = side;
  again.out = "again";
  again.steps = Steps({Step("text", "Hit any key", 10), Step("type", kToForm),
                       Step("text", "Half Done", 10), Step("type", "{Esc}"), Exit(10)});
  const CallerReport back = Call(again, dir);
  EXPECT_TRUE(back.seen.at("Half Done")) << back.log;
}

INSTANTIATE_TEST_SUITE_P(Door, CallerHangsUp,
                         testing::Values(HangUp{"pty_closed", "pty", "hangup", "129"},
                                         HangUp{"socket_closed", "socket", "hangup", "129"},
                                         HangUp{"sighup", "pty", "HUP", "129"},
                                         HangUp{"sigterm", "pty", "TERM", "143"}),
                         [](const testing::TestParamInfo<HangUp>& info) {
                           return info.param.name;
                         });

// A minute of the limits lasts a second here (--door-minute): four minutes
// left give the form three before the warning, with room for a slow machine.
TEST(DoorLimits, TheTimeLeftWarnsAMinuteBeforeThenEndsTheCall) {
  SKIP_WITHOUT_PYTE();
  CallerSide side;
  side.drop_text = "0\n-1\n38400\nSynchronet\n7\nA\nNIGHT OWL\n90\n4\n1\n3\n";
  side.door_args = {"--door-minute", "1"};
  side.steps =
      Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
             Step("type", "Late Board"), Step("text", "One minute of your time is left", 10),
             Step("text", "Your time is up", 10), Exit(10)});
  const CallerReport r = Call(side, ScratchDir("door-time-limit"));
  ASSERT_TRUE(r.ran);
  EXPECT_TRUE(r.seen.at("One minute of your time is left"));
  EXPECT_TRUE(r.seen.at("Your time is up"));
  EXPECT_EQ(r.status, "0");
  EXPECT_NE(ReadFile(r.inbox / "7-NIGHT_OWL" / "unfinished.app").find("Late Board"),
            std::string::npos);
  EXPECT_EQ(r.unsafe, 0) << r.sequences;
}

TEST(DoorLimits, TheIdleLimitCountsTheCallersKeysOnly) {
  SKIP_WITHOUT_PYTE();
  CallerSide side;
  side.drop_text = kSynchronetStdio;
  side.door_args = {"--door-minute", "1", "--door-idle", "3"};
  // Keys every 0.7 minutes hold the call past the idle limit; then none.
  side.steps = Steps(
      {Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
       Step("type", "a{wait 700}b{wait 700}c{wait 700}d{wait 700}e"), Step("screen", "typing"),
       Step("text", "No key for a while", 10), Step("text", "No key for too long", 10), Exit(10)});
  const CallerReport r = Call(side, ScratchDir("door-idle-limit"));
  ASSERT_TRUE(r.ran);
  EXPECT_NE(r.screens.at("typing").find("abcde"), std::string::npos) << r.screens.at("typing");
  EXPECT_TRUE(r.seen.at("No key for a while"));
  EXPECT_TRUE(r.seen.at("No key for too long"));
  EXPECT_EQ(r.status, "0");
  EXPECT_NE(ReadFile(r.inbox / "7-NIGHT_OWL" / "unfinished.app").find("abcde"), std::string::npos);
}

// Two nodes at once, each its own process, log and caller's folder.
TEST(DoorNodes, TwoCallersAtOnceEachSaveTheirOwn) {
  SKIP_WITHOUT_PYTE();
  auto call = [](int node, const std::string& alias) {
    CallerSide side;
    side.link = "socket";
    side.drop_text = "2\n@HANDLE@\n38400\nSynchronet\n" + std::to_string(node) + "\nA\n" + alias +
                     "\n90\n60\n1\n" + std::to_string(node) + "\n";
    side.steps =
        Steps({Step("text", "Hit any key", 10), Step("type", kToForm), Step("text", "BBS Name", 10),
               Step("type", GoldenFormKeys() + "y"), Step("text", "Pelkin", 30), Exit(10)});
    return Call(side, ScratchDir("door-node-" + std::to_string(node)));
  };
  auto first = std::async(std::launch::async, call, 1, "Ann");
  auto second = std::async(std::launch::async, call, 2, "Bob");
  const CallerReport a = first.get(), b = second.get();
  const std::string golden = ReadFile(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP");
  EXPECT_EQ(ReadFile(a.inbox / "1-Ann" / "ZBBS.APP"), golden) << a.log;
  EXPECT_EQ(ReadFile(b.inbox / "2-Bob" / "ZBBS.APP"), golden) << b.log;
  EXPECT_NE(a.log.find("node 1:"), std::string::npos);
  EXPECT_NE(b.log.find("node 2:"), std::string::npos);
}

// A drop file that does not read: one line in the log, status 2, nothing
// on the caller's screen or on standard error.
TEST(DoorDropFile, AFaultIsOneLogLineAndStatusTwo) {
  const fs::path dir = ScratchDir("door-bad-drop");
  std::ofstream(dir / "DOOR32.SYS") << "telnet\n";
  int status = 0;
  const std::string out =
      CommandOutput(std::string(ZENTAR_BINARY) + " --door " + (dir / "DOOR32.SYS").string() +
                        " 2>" + (dir / "stderr").string() + " </dev/null",
                    &status);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadFile(dir / "stderr"), "");
  const std::string log = ReadFile(dir / "zentar-node1.log");
  EXPECT_NE(log.find("DOOR32.SYS line 1: the comm type is not 0, 1 or 2"), std::string::npos)
      << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST(DoorDropFile, ASerialPortIsRefusedWithItsReason) {
  const fs::path dir = ScratchDir("door-serial");
  std::ofstream(dir / "DOOR32.SYS") << "1\n3\n2400\nOld BBS\n1\nSam\nSam\n10\n30\n1\n1\n";
  int status = 0;
  CommandOutput(std::string(ZENTAR_BINARY) + " --door " + (dir / "DOOR32.SYS").string() +
                    " 2>/dev/null </dev/null",
                &status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(ReadFile(dir / "zentar-node1.log").find("serial port"), std::string::npos);
}

// --list over an inbox with a sound, an unfinished and a faulty file.
TEST(DoorList, OneLinePerApplicationInTextCsvAndJson) {
  const fs::path dir = ScratchDir("door-list");
  fs::create_directories(dir / "inbox" / "7-Night_Owl");
  fs::create_directories(dir / "inbox" / "9-Mallory");
  fs::copy_file(fs::path(ZENTAR_SOURCE_DIR) / "tests/e2e/golden/ZBBS.APP",
                dir / "inbox" / "7-Night_Owl" / "ZBBS.APP");
  std::ofstream(dir / "inbox" / "9-Mallory" / "EVIL.APP") << "not an application\n";
  const std::string zentar = std::string(ZENTAR_BINARY) + " --list " + (dir / "inbox").string();
  int status = 0;
  const std::string text = CommandOutput(zentar + " 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_NE(text.find("7-Night_Owl/ZBBS.APP: zbbs | The Zircon Board {ZB} | Night Owl | "
                      "555-555-0123 | "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("9-Mallory/EVIL.APP:"), std::string::npos) << text;
  EXPECT_NE(text.find("| line 1: "), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  const std::string csv = CommandOutput(zentar + " --list-format csv");
  EXPECT_EQ(csv.rfind("caller,file,acronym,bbs_name,sysop,bbs_phone,saved,status\r\n", 0), 0u);
  EXPECT_NE(csv.find("\"7-Night_Owl\",\"ZBBS.APP\",\"zbbs\",\"The Zircon Board {ZB}\",\"Night "
                     "Owl\",\"555-555-0123\","),
            std::string::npos)
      << csv;
  const std::string json = CommandOutput(zentar + " --list-format json");
  EXPECT_NE(json.find("\"acronym\": \"zbbs\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"status\": \"ok\""), std::string::npos) << json;
  EXPECT_EQ(json.front(), '[');
  CommandOutput(std::string(ZENTAR_BINARY) + " --list " + (dir / "none").string() + " 2>/dev/null",
                &status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
