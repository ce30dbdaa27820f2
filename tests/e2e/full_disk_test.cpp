// Outputs on a full file system: each file the run writes (the dumps, the
// recorded frames, the GIF, the trace) is whole or absent, never truncated
// or empty, and nothing of the run's own is left beside them. The file
// system is a small tmpfs of the test's own, which only root may mount.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/files.h"
#include "tests/support/missing_tool.h"

namespace fs = std::filesystem;

namespace {

// A tmpfs of `size` mounted on a fresh folder for as long as it lives.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& where, const std::string& size) : where_(where) {
    fs::create_directories(where_);
    mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills it with one file until at most `left` bytes are free.
  void FillLeaving(size_t left) {
    std::ofstream filler(where_ / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler && fs::space(where_).available > left + block.size()) filler << block;
    filler.flush();
    const size_t rest = fs::space(where_).available > left ? fs::space(where_).available - left : 0;
    filler << std::string(rest, 'f');
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

// Every regular file under dir by its path inside it, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = ReadFile(e.path());
  return files;
}

// Runs the program from dir with its outputs in `outputs`; its status.
int RunWithOutputs(const fs::path& dir, const fs::path& outputs) {
  const std::string o = outputs.string();
  const std::string command =
      "cd '" + dir.string() + "' && '" + ZENTAR_BINARY + "' --headless --machine 486 --data-dir '" +
      ZENTAR_DATA_DIR + "' --keys 'x{wait 1000}{Esc}' --dump '" + o + "/dump' --record '" + o +
      "/rec' --gif '" + o + "/g.gif' --trace '" + o + "/trace.txt' >out.txt 2>err.txt; echo $?";
  return std::stoi(CommandOutput(command));
}

TEST(FullDisk, EveryOutputIsWholeOrAbsent) {
  if (geteuid() != 0) ZENTAR_SKIP_WITHOUT_TOOL() << "mounting a small tmpfs needs root";
  const fs::path dir = ScratchDir("full-disk");
  fs::create_directories(dir / "whole");
  ASSERT_EQ(RunWithOutputs(dir, dir / "whole"), 0) << ReadFile(dir / "err.txt");
  const std::map<std::string, std::string> whole = FilesUnder(dir / "whole");
  ASSERT_TRUE(whole.count("dump/vga.png") && whole.count("rec/000005.png") &&
              whole.count("g.gif") && whole.count("trace.txt"));
  // The disk full at the start, and at points all through the outputs.
  for (size_t left : {0, 4096, 12288, 40960, 102400, 204800}) {
    SCOPED_TRACE("bytes left: " + std::to_string(left));
    SmallFileSystem small(dir / "small", "1m");
    if (!small.mounted()) ZENTAR_SKIP_WITHOUT_TOOL() << "this system refuses a tmpfs";
    small.FillLeaving(left);
    const int status = RunWithOutputs(dir, dir / "small");
    EXPECT_EQ(status, 4) << ReadFile(dir / "err.txt");
    EXPECT_NE(ReadFile(dir / "err.txt").find("No space left on device"), std::string::npos)
        << ReadFile(dir / "err.txt");
    for (const auto& [name, bytes] : FilesUnder(dir / "small")) {
      if (name == "filler") continue;
      EXPECT_EQ(fs::path(name).filename().string().rfind(".zentar-", 0), std::string::npos)
          << name << " is left over";
      ASSERT_TRUE(whole.count(name)) << name;
      EXPECT_TRUE(bytes == whole.at(name)) << name << " is not whole: " << bytes.size() << " of "
                                           << whole.at(name).size() << " bytes";
    }
  }
}

}  // namespace
