// The Windows platform file against the platform seam's contract
// (tests/dos/platform/platform_contract.h, which the POSIX file's test runs
// too), cross-built and run under Wine; and what only Windows promises: its
// places, and the console's Ctrl+C as the ending from outside, held while a
// step must not be cut in two.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/platform/platform.h"
#include "dos/system/termination.h"
#include "tests/support/files.h"

#define PLATFORM_CONTRACT_SUITE Win32Platform
#include "tests/dos/platform/platform_contract.h"

namespace fs = std::filesystem;
using platform_contract::kWide;
using platform_contract::Path;
using platform_contract::Utf8;

namespace {

// A fresh folder for the named case, named without the process: on Windows a
// death test's child is the program started again, and must find its
// parent's folder.
fs::path FreshDir(const std::string& name) {
  return FreshFolder(fs::temp_directory_path() / ("zentar-win32-" + name));
}

}  // namespace

const platform_contract::Platform& platform_contract::ThisPlatform() {
  static const Platform win32 = {
      &FreshDir,
      {"NUL", "CON"},
      "test_platform_win32.exe",
      false,
      {
          {"ZBBS.APP", "", "ZBBS.APP"},
          {"sent\\zbbs.txt", "sent", "sent/ZBBS.APP"},
          {"sent/zbbs.txt", "sent", "sent/ZBBS.APP"},
          {"C:\\zbbs.txt", "C:\\", "C:\\ZBBS.APP"},
          {"C:zbbs.txt", "C:", "C:ZBBS.APP"},
          {"C:\\Users\\me\\zbbs.txt", "C:\\Users\\me", "C:\\Users\\me/ZBBS.APP"},
      },
  };
  return win32;
}

namespace {

TEST(Win32Platform, MakesFoldersListsThemAndResolvesNamesByTheirUtf8Names) {
  const fs::path dir = FreshDir("folders");
  const std::string made = Utf8(dir) + "/a/" + kWide + "\\c";
  std::string reason;
  ASSERT_TRUE(dos::platform::make_folders(made, &reason)) << reason;
  EXPECT_TRUE(fs::is_directory(Path(made)));
  EXPECT_TRUE(dos::platform::make_folders(made, &reason)) << "a folder that is there is fine";
  WriteFile(dir / "file", "x");
  for (const std::string& refused : {Utf8(dir / "file"), Utf8(dir / "file") + "/below"}) {
    errno = 0;
    EXPECT_FALSE(dos::platform::make_folders(refused, &reason)) << refused;
    EXPECT_EQ(errno, ENOTDIR) << refused;
  }

  std::vector<std::string> names = dos::platform::folder_entries(Utf8(dir));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "file"}));
  EXPECT_EQ(dos::platform::folder_entries(Utf8(dir) + "/a"), std::vector<std::string>{kWide});

  const fs::path resolved =
      Path(dos::platform::resolved_path(Utf8(dir) + "/a/" + kWide + "/../" + kWide));
  EXPECT_TRUE(fs::equivalent(resolved, Path(Utf8(dir) + "/a/" + kWide))) << Utf8(resolved);
  EXPECT_TRUE(resolved.is_absolute()) << Utf8(resolved);
  EXPECT_EQ(dos::platform::resolved_path(Utf8(dir / "none")), "");
  EXPECT_EQ(dos::platform::resolved_path("NUL"), "");
}

TEST(Win32Platform, ThePlaces) {
  const char* app_data = std::getenv("APPDATA");
  ASSERT_NE(app_data, nullptr);
  EXPECT_EQ(fs::path(dos::platform::settings_dir()), fs::path(app_data));
  EXPECT_STREQ(dos::platform::module_suffix(), ".dll");
  std::string error;
  EXPECT_FALSE(dos::platform::load_module("window.dll", &error));
  EXPECT_NE(error.find("linked into the program"), std::string::npos) << error;
}

// The clean-ups of an ending from outside: the console's Ctrl+C runs them
// and ends the process with 130, as SIGINT does on Linux.
std::string g_marker;
void LeaveMarker() { std::ofstream(Path(g_marker)) << "cleaned up"; }

TEST(Win32TerminationDeathTest, CtrlCRunsTheCleanUpsAndEndsWith130) {
  const fs::path dir = FreshDir("ctrl-c");
  g_marker = Utf8(dir / "marker");
  EXPECT_EXIT(
      {
        // A console of its own, so that its Ctrl+C reaches this process only.
        FreeConsole();
        AllocConsole();
        ASSERT_TRUE(dos::add_termination_cleanup(&LeaveMarker, dos::CleanupKind::kUnfinishedWork));
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        Sleep(10000);
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
  EXPECT_EQ(ReadFile(Path(g_marker)), "cleaned up");
}

// A step that must not be cut in two holds the ending: a Ctrl+C meanwhile
// waits for it, then ends the process as ever.
TEST(Win32TerminationDeathTest, ACtrlCWaitsForAHeldStep) {
  const fs::path dir = FreshDir("held");
  g_marker = Utf8(dir / "marker");
  const fs::path step = dir / "step";
  EXPECT_EXIT(
      {
        FreeConsole();
        AllocConsole();
        ASSERT_TRUE(dos::add_termination_cleanup(&LeaveMarker, dos::CleanupKind::kRestoreHost));
        {
          dos::platform::TerminationHeld held;
          GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
          Sleep(500);  // the event has come by now, and waits
          std::ofstream(step) << "whole";
        }
        Sleep(10000);
        std::exit(0);
      },
      ::testing::ExitedWithCode(130), "");
  EXPECT_EQ(ReadFile(step), "whole");
  EXPECT_EQ(ReadFile(Path(g_marker)), "cleaned up");
}

// The window winds an interrupted run down itself: while deferral is on, a
// Ctrl+C is only recorded; with unfinished work registered it ends at once.
TEST(Win32TerminationDeathTest, ADeferredCtrlCIsRecordedUnlessWorkIsUnfinished) {
  const auto ctrl_c_then_wait = [] {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    for (int i = 0; i < 200 && !dos::take_deferred_interrupt(); ++i) Sleep(10);
  };
  EXPECT_EXIT(
      {
        FreeConsole();
        AllocConsole();
        dos::defer_interrupts(true);
        ctrl_c_then_wait();
        std::exit(7);  // recorded, taken, and the run goes on
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        FreeConsole();
        AllocConsole();
        dos::defer_interrupts(true);
        dos::add_termination_cleanup(&LeaveMarker, dos::CleanupKind::kUnfinishedWork);
        ctrl_c_then_wait();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "");
}

}  // namespace
