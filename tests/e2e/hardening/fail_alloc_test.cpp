// Failing allocations: the start-up and the first screens are run once for
// every far-heap allocation that such a run makes, with that allocation
// failing. Each run must end in the designed way: a boxed message answered
// with a key and the run going on to the farewell, or a fatal error on the
// red bar with status 1; never a crash, never a write through a null block
// (the sanitizer build checks that), and an application saved earlier in
// the same directory is never touched.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/hardening/run_checks.h"
#include "tests/support/form_keys.h"

namespace fs = std::filesystem;

namespace {

// The start-up's key, a moment of the intro, "abc" typed into the first
// field, Enter; then spare keys for boxed messages, and Esc to leave.
std::string Script(int spare_keys) {
  return "x{wait 5}abc{Enter}{wait 50}" + std::string(spare_keys, ' ') + "{Esc}{Esc}{Esc}";
}

// A run that fails nothing past this many allocations: the count is found
// when five runs in a row do what the undisturbed run does.
constexpr unsigned long kMostAllocations = 400;
constexpr int kUndisturbedInARow = 5;
constexpr uint8_t kFatalBarAttribute = 0x4E;  // yellow on red

class FailingAllocation : public testing::Test {
 protected:
  // An application saved by a run of its own, placed beside every later run.
  void SetUp() override {
    // The blank leaves the intro; Enter on the last field asks as Down does.
    const std::string keys = "x{wait 5} " + Repeat("{Down}", kAcronymField) + "OLD" +
                             Repeat("{Down}", kFormFields - kAcronymField - 1) + "{Enter}y";
    ProgramRun saved = RunZentar({"--machine", "486", "--refresh", "0", "--keys", keys},
                                 ScratchDir("alloc-saved"));
    ASSERT_EQ(saved.status, 0) << saved.err;
    saved_ = ReadFile(saved.dir / "OLD.APP");
    ASSERT_FALSE(saved_.empty());
  }

  ProgramRun Run(const std::string& name, const std::string& keys, unsigned long fail) {
    fs::path dir = ScratchDir(name);
    {
      std::FILE* f = std::fopen((dir / "OLD.APP").c_str(), "wb");
      std::fwrite(saved_.data(), 1, saved_.size(), f);
      std::fclose(f);
    }
    std::vector<std::string> args = {"--machine", "486", "--refresh", "0", "--keys", keys};
    if (fail != 0) {
      args.push_back("--fail-alloc");
      args.push_back(std::to_string(fail));
    }
    return RunZentar(args, dir);
  }

  // What a run with the n-th allocation failing must have done.
  void ExpectDesignedEnd(const ProgramRun& run, unsigned long n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " failing");
    std::vector<std::string> problems = RunProblems(run, {0, 1}, {"OLD.APP"});
    EXPECT_TRUE(problems.empty()) << Joined(problems) << "\nstderr: " << run.err;
    EXPECT_EQ(ReadFile(run.dir / "OLD.APP"), saved_) << "the saved application changed";
    std::vector<std::string> rows = run.text_rows();
    if (run.status == 1) {
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(run.attr_at(2, 1), kFatalBarAttribute) << rows[0];
      EXPECT_NE(rows[0].find_first_not_of(' '), std::string::npos) << "no message on the red bar";
    } else if (run.status == 0) {
      EXPECT_NE(run.text().find("Well, what'd ya think?"), std::string::npos)
          << "the run did not go on to the farewell:\n"
          << run.text();
    }
  }

  // Runs every failing allocation with this many spare keys.
  void RunEveryAllocation(const std::string& name, int spare_keys) {
    const std::string keys = Script(spare_keys);
    ProgramRun undisturbed = Run(name + "-undisturbed", keys, 0);
    ASSERT_EQ(undisturbed.status, 0) << undisturbed.err;
    const std::vector<std::string> expected = undisturbed.trace();
    int in_a_row = 0;
    unsigned long n = 1;
    for (; n <= kMostAllocations && in_a_row < kUndisturbedInARow; ++n) {
      ProgramRun run = Run(name + "-" + std::to_string(n), keys, n);
      if (run.status == 0 && run.trace() == expected) {
        ++in_a_row;
      } else {
        in_a_row = 0;
        ExpectDesignedEnd(run, n);
      }
      if (HasFailure()) break;
    }
    EXPECT_LT(n, kMostAllocations) << "the run makes more allocations than expected";
  }

  std::string saved_;
};

// Enough spare keys for every boxed message that one failure shows.
TEST_F(FailingAllocation, EachAllocationOfTheFirstScreensEndsAsDesigned) {
  RunEveryAllocation("alloc", 3000);
}

// One failed allocation should cost the user a key or two, not one key per
// vertex: while the renderer keeps going after its projected or order list
// failed to grow, every later vertex and face shows another boxed message.
TEST_F(FailingAllocation, OneFailureAsksForAFewKeys) { RunEveryAllocation("alloc-few", 20); }

// The same fault on a plain setting: a heap that holds the object but not
// the renderer's work lists.
TEST_F(FailingAllocation, AHeapShortOfTheWorkListsStillLeavesOnEsc) {
  for (const char* kb : {"140", "150", "160"}) {
    SCOPED_TRACE(std::string("--heap ") + kb);
    ProgramRun run =
        RunZentar({"--machine", "486", "--refresh", "0", "--heap", kb, "--keys", Script(20)},
                  ScratchDir(std::string("heap-") + kb));
    std::vector<std::string> problems = RunProblems(run, {0});
    EXPECT_TRUE(problems.empty()) << Joined(problems);
  }
}

}  // namespace
