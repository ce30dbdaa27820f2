// Key storms: the whole program, headless, typed at by a seeded random
// generator. Ordinary, control and extended keys, long runs of printable
// characters, moves across all fields, Esc, and Y or N at the confirmation,
// with 3D (486) and without (386sx), paced and unpaced, with pauses that let
// keys reach the intro, its credits and the confirmation. Every run must end
// normally and leave only sound application files. A failure names its seed
// and its script, so it replays.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/e2e/hardening/run_checks.h"

namespace {

// One storm: a script and the machine it runs on.
struct Storm {
  std::string keys;
  std::string machine;
  bool paced;
};

class Keys {
 public:
  explicit Keys(uint32_t seed) : rng_(seed) {}
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A printable character as the script spells it ("{" doubled).
  std::string Printable() {
    char c = static_cast<char>(Between(32, 126));
    return c == '{' ? "{{" : std::string(1, c);
  }
  std::string Repeat(const std::string& key, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += key;
    return s;
  }
  std::string Control() {
    switch (Below(6)) {
      case 0: return "{Bksp}";
      case 1: return "{Tab}";
      case 2: return "{Ctrl+Bksp}";
      case 3: return std::string("{Ctrl+") + static_cast<char>('A' + Below(26)) + "}";
      case 4: return "{Key " + std::to_string(Between(1, 31)) + "}";
      default: return "{Key " + std::to_string(Between(127, 255)) + "}";
    }
  }
  std::string Extended() {
    static const char* const kNamed[] = {"{Left}", "{Right}", "{Home}", "{End}", "{PgUp}",
                                         "{PgDn}", "{Ins}",   "{Del}",  "{F11}", "{F12}"};
    switch (Below(4)) {
      case 0: return kNamed[Below(10)];
      case 1: return "{F" + std::to_string(Between(1, 10)) + "}";
      case 2: return std::string("{Alt+") + static_cast<char>('a' + Below(26)) + "}";
      default: return "{Ext " + std::to_string(Below(256)) + "}";
    }
  }
  // The answer at "Are ya sure you're done (Y/N)?".
  std::string Answer() {
    static const char* const kAnswers[] = {"Y", "y", "Y", "N", "n", "{Esc}", "{Up}", "{F1}"};
    return kAnswers[Below(8)];
  }
  // Some text, sometimes typed into the acronym on the way.
  std::string Text(int most) {
    std::string s;
    for (int i = Between(1, most); i > 0; --i) s += Printable();
    return s;
  }

 private:
  std::mt19937 rng_;
};

Storm MakeStorm(uint32_t seed) {
  Keys k(seed);
  Storm storm;
  storm.machine = seed % 2 == 0 ? "486" : "386sx";
  storm.paced = seed % 3 == 0;
  // The start-up's key, then a pause: into the intro's animation, its
  // credits, or straight on.
  static const int kPauses[] = {0, 5, 40, 300, 1500, 6000};
  storm.keys = "x{wait " + std::to_string(kPauses[k.Below(6)]) + "}";
  for (int chunk = k.Between(15, 60); chunk > 0; --chunk) {
    switch (k.Below(12)) {
      case 0:
      case 1: storm.keys += k.Text(60); break;
      case 2: storm.keys += "{Enter}"; break;
      case 3: storm.keys += k.Repeat("{Down}", k.Between(1, 30)); break;
      case 4: storm.keys += k.Repeat("{Up}", k.Between(1, 15)); break;
      case 5: storm.keys += k.Control(); break;
      case 6: storm.keys += k.Extended(); break;
      case 7:  // to the acronym, some text in it, on to the confirmation
        storm.keys += k.Repeat("{Up}", 25) + k.Repeat("{Down}", 14) + k.Text(12) +
                      k.Repeat("{Enter}", 11) + k.Answer();
        break;
      case 8: storm.keys += k.Repeat("{Down}", 25) + k.Answer(); break;
      case 9: storm.keys += "{wait " + std::to_string(k.Between(0, 800)) + "}"; break;
      case 10: storm.keys += k.Repeat(k.Printable(), k.Between(20, 120)); break;
      default:
        if (k.Below(8) == 0)
          storm.keys += "{Esc}";
        else
          storm.keys += k.Text(5);
        break;
    }
  }
  return storm;
}

class KeyStorm : public testing::TestWithParam<uint32_t> {};

TEST_P(KeyStorm, EndsNormallyAndSavesOnlySoundFiles) {
  const uint32_t seed = GetParam();
  const Storm storm = MakeStorm(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", machine " + storm.machine +
               ", keys: " + storm.keys);
  std::vector<std::string> args = {"--machine", storm.machine, "--keys", storm.keys};
  if (!storm.paced) {
    args.push_back("--refresh");
    args.push_back("0");
  }
  ProgramRun run = RunZentar(args, ScratchDir("storm-" + std::to_string(seed)));
  // 0: Esc or saved; 3: the script ran out. An acronym that names a path
  // is refused with "Cannot open file: " and status 1.
  std::vector<int> allowed = {0, 3};
  if (run.text().find("Cannot open file: ") != std::string::npos) allowed.push_back(1);
  std::vector<std::string> problems = RunProblems(run, allowed);
  EXPECT_TRUE(problems.empty()) << Joined(problems) << "\nstderr: " << run.err;
}

// Two dozen storms, half of them on each machine.
INSTANTIATE_TEST_SUITE_P(Seeds, KeyStorm, testing::Range<uint32_t>(1, 25),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
