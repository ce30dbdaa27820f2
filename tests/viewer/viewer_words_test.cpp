// zentar-view's words through the same writer as the program's: its fields in
// the dump's words.txt; the transcript says them in words, the keys once,
// then only what changed.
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
  // The keys once, the first screen whole in words, then the camera's new
  // heading alone.
  const std::string first =
      "ZENTAR.3D, 1775 vertices, 2204 faces\nCamera heading 110 degrees\n"
      "Camera elevation 20 degrees\nCamera distance 3.00\n";
  const size_t at = run.out.find(first);
  ASSERT_NE(at, std::string::npos) << run.out;
  const size_t keys = run.out.find("Keys: ");
  EXPECT_LT(keys, at) << run.out;
  EXPECT_EQ(run.out.find("Keys: ", keys + 1), std::string::npos) << run.out;
  const size_t shadow = run.out.find("Shadow off\n", at);
  ASSERT_NE(shadow, std::string::npos) << run.out;
  const std::string after = run.out.substr(shadow + 11);
  EXPECT_EQ(after.substr(0, 27), "Camera heading 111 degrees\n") << run.out;
  EXPECT_EQ(after.find("faces"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("H:1"), std::string::npos) << run.out;
}

}  // namespace
