// Where front-end modules are looked for: beside the program and above it,
// the paths put together as text (UTF-8 whatever the system's code page).
#include "dos/host/front_end_modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/platform/platform.h"

namespace {

TEST(FrontEndModules, TheFoldersAreBesideTheProgramThenAboveIt) {
  const std::string exe_dir = dos::platform::executable_dir();
  const std::string parent = exe_dir.substr(0, exe_dir.rfind('/'));
  const std::vector<std::string> dirs = dos::front_end_module_dirs();
  ASSERT_EQ(dirs.size(), 2u);
  ASSERT_EQ(dirs[0].rfind(exe_dir + "/", 0), 0u) << dirs[0];
  const std::string below = dirs[0].substr(exe_dir.size());  // "/lib/zentar/modules"
  EXPECT_EQ(dirs[1], parent + below) << "the .. step is taken away";
  for (const std::string& dir : dirs) {
    EXPECT_EQ(dir.find("/./"), std::string::npos) << dir;
    EXPECT_EQ(dir.find("/../"), std::string::npos) << dir;
    EXPECT_NE(dir.back(), '/') << dir;
  }
}

}  // namespace
