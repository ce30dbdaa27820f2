// A test whose outside tool (Xvfb, tmux, xterm, a font package) is missing.
// On a developer's machine it is skipped, saying which tool; under CI
// (CI=true, as every CI service sets it) it fails, since a stage that skips
// there passes without having tested anything.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace zentar_tests {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace zentar_tests

// Ends the test: a failure under CI, else a skip. Streams like GTEST_SKIP()
// and, being one statement without an `else`, goes under any `if`:
//   if (!found) ZENTAR_SKIP_WITHOUT_TOOL() << "tmux is not installed";
#define ZENTAR_SKIP_WITHOUT_TOOL()                                                           \
  return ::testing::internal::AssertHelper(                                                  \
             ::zentar_tests::UnderCi() ? ::testing::TestPartResult::kFatalFailure            \
                                       : ::testing::TestPartResult::kSkip,                   \
             __FILE__, __LINE__,                                                             \
             ::zentar_tests::UnderCi() ? "a tool of this test is missing under CI (CI=true)" \
                                       : "") = ::testing::Message()
