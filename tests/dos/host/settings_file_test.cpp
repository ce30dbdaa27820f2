// The settings file: its place, its lines through the host's option table,
// the command line winning over it, and its faults named by line.
#include "dos/host/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/console.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/run.h"
#include "dos/front_end_settings/window_settings.h"
#include "tests/support/files.h"
#include "tests/support/run_in_process.h"

namespace fs = std::filesystem;

namespace {

// Keeps the environment variable as it was.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) value_ = v;
  }
  ~SavedVariable() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

TEST(SettingsFile, IsUnderTheConfigurationHome) {
  SavedVariable config("XDG_CONFIG_HOME"), home("HOME");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(dos::settings_file_path("zentar"), "/cfg/zentar/zentar.conf");
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: ignored
  EXPECT_EQ(dos::settings_file_path("zentar"), "/home/u/.config/zentar/zentar.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(dos::settings_file_path("zentar"), "/home/u/.config/zentar/zentar.conf");
  unsetenv("HOME");
  EXPECT_EQ(dos::settings_file_path("zentar"), "");
}

TEST(SettingsFile, LinesAreTheCommandLinesOptions) {
  const fs::path dir = ScratchDir("settings-good");
  WriteFile(dir / "z.conf",
            "# the window\n"
            "\n"
            "scale 3\n"
            "  fullscreen  \n"
            "--vsync off\n"
            "screenshot-dir /tmp/shots dir\r\n"
            "heap\t100\n"
            "close-at-end\n"
            "headless");
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  std::string error;
  ASSERT_TRUE(dos::apply_settings_file((dir / "z.conf").string(), table, &error)) << error;
  EXPECT_EQ(dos::window_settings(settings).scale, 3);
  EXPECT_TRUE(dos::window_settings(settings).fullscreen);
  EXPECT_EQ(dos::window_settings(settings).vsync, dos::VsyncSetting::kOff);
  EXPECT_EQ(dos::window_settings(settings).screenshot_dir, "/tmp/shots dir");
  EXPECT_EQ(settings.heap_kb, 100u);
  EXPECT_TRUE(dos::window_settings(settings).close_at_end);
  EXPECT_EQ(settings.front_end, "headless");
  // No file: nothing to apply.
  EXPECT_TRUE(dos::apply_settings_file((dir / "none.conf").string(), table, &error));
}

// "NAME=VALUE" and "NAME = VALUE", as many settings files are written, are
// "NAME VALUE".
TEST(SettingsFile, AnEqualsSignBetweenNameAndValueIsABlank) {
  const fs::path dir = ScratchDir("settings-equals");
  for (const char* line :
       {"scale=3", "scale = 3", "scale= 3", "scale =3", "--scale=3", "scale\t=\t3"}) {
    WriteFile(dir / "z.conf", std::string(line) + "\nheap=100\n");
    dos::RunSettings settings;
    dos::OptionTable table;
    dos::add_host_options(&table, &settings);
    dos::add_front_end_options(&table, &settings);
    std::string error;
    ASSERT_TRUE(dos::apply_settings_file((dir / "z.conf").string(), table, &error))
        << line << ": " << error;
    EXPECT_EQ(dos::window_settings(settings).scale, 3) << line;
    EXPECT_EQ(settings.heap_kb, 100u) << line;
  }
}

TEST(SettingsFile, ABadLineIsNamedWithItsNumber) {
  const fs::path dir = ScratchDir("settings-bad");
  const struct {
    std::string text;
    std::string error;  // after "PATH:"
  } cases[] = {
      {"scale 2\nbogus 1\n", "2: unknown setting 'bogus'"},
      {"# comment\n\nscale zero\n", "3: bad scale 'zero': give 1 to 16"},
      {"vsync sometimes", "1: bad vsync 'sometimes': give auto, on or off"},
      {"fullscreen yes", "1: setting 'fullscreen' takes no value"},
      {"scale", "1: setting 'scale' needs a value"},
      {"help", "1: unknown setting 'help'"},
      // The bytes of a line are shown escaped, a NUL and what follows it too.
      {std::string("scale 3\0junk", 12), "1: bad scale '3\\000junk': give 1 to 16"},
      {"scale \x1b[31m\xff", "1: bad scale '\\033[31m\\377': give 1 to 16"},
      // Actions and inputs of one run are the command line's only.
      {"keys {Esc}", "1: 'keys' is for one run, not a setting: give --keys on the command line"},
      {"scale 2\n--keys-file k.txt",
       "2: 'keys-file' is for one run, not a setting: give --keys-file on the command line"},
      {"ZBBS.APP", "1: unknown setting 'ZBBS.APP'"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "z.conf", c.text);
    dos::RunSettings settings;
    dos::OptionTable table;
    dos::add_host_options(&table, &settings);
    dos::add_front_end_options(&table, &settings);
    std::string error;
    EXPECT_FALSE(dos::apply_settings_file((dir / "z.conf").string(), table, &error)) << c.text;
    EXPECT_EQ(error, (dir / "z.conf").string() + ":" + c.error);
  }
  std::string error;
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  EXPECT_FALSE(dos::apply_settings_file(dir.string(), table, &error));  // a directory
  EXPECT_EQ(error.rfind(dir.string() + ": ", 0), 0u) << error;
}

// Applies the file as a user who is not its owner (nobody when the test runs
// as root, whom permissions do not stop), in a child: exits 0 when it is
// applied, 1 when refused, after writing "[error]" on standard error.
[[noreturn]] void ApplyAsAnotherUser(const fs::path& path) {
  if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(3);
  dos::RunSettings settings;
  dos::OptionTable table;
  dos::add_host_options(&table, &settings);
  dos::add_front_end_options(&table, &settings);
  std::string error;
  const bool applied = dos::apply_settings_file(path.string(), table, &error);
  std::fprintf(stderr, "[%s]", error.c_str());
  std::_Exit(applied ? 0 : 1);
}

// HOME kept when running as another user: a folder on the way that may not
// be looked into holds no settings file for this user, and one line says
// so; a file that is there but may not be read stays an error.
TEST(SettingsFile, AFolderThatCannotBeSearchedHoldsNoSettingsFile) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  const fs::path dir = ScratchDir("settings-unsearchable");
  WriteFile(dir / "locked" / "zentar" / "zentar.conf", "scale 3\n");
  WriteFile(dir / "unreadable" / "zentar.conf", "scale 3\n");
  fs::permissions(dir / "locked", fs::perms::none);
  fs::permissions(dir / "unreadable" / "zentar.conf", fs::perms::none);
  EXPECT_EXIT(ApplyAsAnotherUser(dir / "locked" / "zentar" / "zentar.conf"),
              testing::ExitedWithCode(0),
              "^zentar: cannot search a folder on the way to .*/locked/zentar/zentar.conf "
              "\\(Permission denied\\): no settings file is read\n\\[\\]$");
  EXPECT_EXIT(ApplyAsAnotherUser(dir / "unreadable" / "zentar.conf"), testing::ExitedWithCode(1),
              "^\\[.*/unreadable/zentar.conf: Permission denied\\]$");
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

void ShowText() { dos::cprintf("settings"); }

// The run reads the file before its command line.
TEST(SettingsFile, TheRunReadsItAndTheCommandLineWins) {
  SavedVariable config("XDG_CONFIG_HOME");
  const fs::path dir = ScratchDir("settings-run");
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  const fs::path file = dir / "zentar" / "zentar.conf";
  WriteFile(file, "headless\ndump " + (dir / "from-file").string() + "\n");

  InProcessRun r = RunInProcess({}, &ShowText);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "from-file" / "text.txt"));

  fs::remove_all(dir / "from-file");
  r = RunInProcess({"--dump", (dir / "from-line").string()}, &ShowText);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "from-line" / "text.txt"));
  EXPECT_FALSE(fs::exists(dir / "from-file"));

  // A bad line ends the run with status 2 before anything runs; --help still
  // answers, and says where the file is.
  WriteFile(file, "headless\nscale 99\n");
  r = RunInProcess({}, &ShowText);
  EXPECT_EQ(r.status, dos::kExitUsage);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "zentar: " + file.string() + ":2: bad scale '99': give 1 to 16");
  r = RunInProcess({"--help"}, &ShowText);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Settings file: " + file.string()), std::string::npos) << r.out;
}

// With neither HOME nor XDG_CONFIG_HOME there is no settings file; --help
// says so and why, instead of leaving the user to guess where it is.
TEST(SettingsFile, WithoutAHomeTheHelpSaysThereIsNoSettingsFileAndWhy) {
  SavedVariable config("XDG_CONFIG_HOME"), home("HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  const InProcessRun r = RunInProcess({"--help"}, &ShowText);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Settings file: none (neither HOME nor XDG_CONFIG_HOME is an absolute "
                       "path):\n  there is no folder to keep one in.\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
