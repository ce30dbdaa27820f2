// zentar-view's words through the same writer as the program's: its fields in
// the dump's words.txt, and in the transcript only what changed.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_zentar.h"

namespace {

TEST(ViewerWords, TheFieldsAreInTheDumpAndAChangeIsSaidAlone) {
  ProgramRun run = RunProgram(VIEWER_BINARY, {"--screen-reader", "--keys", "{Right}"},
                              ScratchDir("viewer-words"));
  const std::string words = ReadFile(run.dump() / "words.txt");
  for (const char* line : {" Camera\n", " H:111.0\n", " V:020.0\n", " Light\n", " Shadow: off\n"})
    EXPECT_NE(words.find(line), std::string::npos) << line << "\n" << words;
  // The first screen whole, then the camera's new angle alone.
  const std::string first = "Camera\nH:110.0\nV:020.0\n";
  const size_t at = run.out.find(first);
  ASSERT_NE(at, std::string::npos) << run.out;
  const size_t status = run.out.find("faces", at);
  ASSERT_NE(status, std::string::npos) << run.out;
  const std::string after = run.out.substr(run.out.find('\n', status) + 1);
  EXPECT_EQ(after.substr(0, 8), "H:111.0\n") << run.out;
  EXPECT_EQ(after.find("Camera"), std::string::npos) << run.out;
}

}  // namespace
