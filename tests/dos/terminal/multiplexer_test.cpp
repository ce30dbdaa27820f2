// Images past tmux: wrapped for its passthrough when tmux allows it (its
// client's terminal then gets the images), else block symbols and one line
// saying how to allow it; tmux's answers read; GNU screen named.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/terminal/terminal_parts.h"
#include "tests/dos/terminal/drive.h"
#include "tests/support/missing_tool.h"

namespace fs = std::filesystem;
using namespace dos::terminal;

namespace {

TEST(Passthrough, EveryEscapeInsideIsDoubled) {
  std::string out;
  append_tmux_passthrough("\x1bPq#0!5~\x1b\\", &out);
  EXPECT_EQ(out, "\x1bPtmux;\x1b\x1bPq#0!5~\x1b\x1b\\\x1b\\");
}

// The answer's fields are split by '|': passthrough, pane left, pane top, client features,
// terminal name, terminal version. Sixel may come from the features ("256,RGB,sixel,title") or
// from a known version text such as foot's. Kitty graphics come from the name xterm-kitty, while
// WezTerm's version text gives both.
TEST(TmuxAnswer, PassthroughPaneAndOuterTerminalAreRead) {
  struct Case {
    const char* answer;
    bool passthrough;
    int left, top;
    bool sixel, kitty;
    const char* why;  // a piece of the line, or "" for none
  } cases[] = {
      {"1|0|0|||\n", true, 0, 0, false, false, "for images past tmux: --terminal-graphics sixel"},
      {"on|40|2|256,RGB,sixel,title|xterm-256color|XTerm(379)\n", true, 40, 2, true, false, ""},
      {"all|0|0||xterm-kitty|", true, 0, 0, false, true, ""},
      {"1|0|0||xterm-256color|foot(1.13.1)", true, 0, 0, true, false, ""},
      {"1|0|0||xterm-256color|WezTerm 20230408", true, 0, 0, true, true, ""},
      {"0|0|0|sixel|xterm|\n", false, 0, 0, true, false, "tmux set -g allow-passthrough on"},
      {"", false, 0, 0, false, false, "could not be read"},
      {"garbage", false, 0, 0, false, false, "could not be read"},
  };
  // Even an empty or garbled answer gives kTmux with passthrough off. The failure shows in the why
  // line, not as a missing multiplexer.
  for (const Case& c : cases) {
    const Multiplexer m = parse_tmux_answer(c.answer);
    EXPECT_EQ(m.kind, Multiplexer::kTmux) << c.answer;
    EXPECT_EQ(m.passthrough, c.passthrough) << c.answer;
    EXPECT_EQ(m.pane_left, c.left) << c.answer;
    EXPECT_EQ(m.pane_top, c.top) << c.answer;
    EXPECT_EQ(m.outer_sixel, c.sixel) << c.answer;
    EXPECT_EQ(m.outer_kitty, c.kitty) << c.answer;
    // An empty piece would be found in every string, so the rows that expect no line need an exact
    // comparison.
    if (*c.why == 0)
      EXPECT_EQ(m.why, "") << c.answer;
    else
      EXPECT_NE(m.why.find(c.why), std::string::npos) << m.why;
  }
}

// Answer takes no arguments, so its text is passed through this global. A test sets it before
// calling find_multiplexer, and the value stays until the next assignment.
std::string g_asked;
std::string Answer() { return g_asked; }

// A tmux on PATH that floods its answer is read no further than a line, a
// bound in bytes, and a second.
TEST(TmuxAnswer, AFloodingHelperIsReadWithinABound) {
  const fs::path dir = TerminalScratch("tmux-flood");
  const struct {
    const char* name;
    std::string script;
    std::string answer;  // "" when any answer up to the bound will do
  } cases[] = {
      {"endless bytes", "exec cat /dev/zero\n", ""},
      {"endless lines", "exec yes '1|0|0||xterm|'\n", "1|0|0||xterm|\n"},
      {"a line, then silence", "echo 'on|1|2|sixel|xterm|XTerm(379)'\nexec sleep 30\n",
       "on|1|2|sixel|xterm|XTerm(379)\n"},
  };
  const char* path = std::getenv("PATH");
  // The value is copied because setenv below may invalidate the pointer getenv returned. The
  // fallback keeps cat, yes and sleep reachable when PATH is unset.
  const std::string old_path = path != nullptr ? path : "/usr/bin:/bin";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path helper = dir / c.name;
    fs::create_directories(helper);
    { std::ofstream(helper / "tmux") << "#!/bin/sh\n" << c.script; }
    // The stream above is closed by its own braces, so the script is complete on disk before it
    // runs. Without the execute bit the PATH search would pass over it.
    fs::permissions(helper / "tmux", fs::perms::owner_all);
    // The helper's directory comes first so that its script hides an installed tmux. The old path
    // stays behind it because the scripts call other tools.
    setenv("PATH", (helper.string() + ":" + old_path).c_str(), 1);
    const std::string answer = ask_tmux();
    // PATH is put back before the checks, so the next helper is put in front of the original path
    // and not of the previous helper's.
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_LE(answer.size(), 4096u);
    if (c.answer.empty()) {
      EXPECT_GT(answer.size(), 0u);
    } else {
      // One read may bring several lines, so the text is compared up to and including the first
      // newline. If there is none, npos + 1 wraps to 0, the piece is empty and the comparison
      // fails.
      EXPECT_EQ(answer.substr(0, answer.find('\n') + 1), c.answer);
      EXPECT_LE(answer.size(), 4096u);
    }
  }
}

// The first two arguments have the form of the TMUX and STY environment variables, and the third
// says that the terminal's own replies gave tmux away. Answer stands in for running tmux.
TEST(Multiplexers, TmuxIsAskedScreenIsNamedAndNoneIsNone) {
  g_asked = "1|0|0||xterm-kitty|";
  Multiplexer m = find_multiplexer("/tmp/tmux-1000/default,123,0", nullptr, false, &Answer);
  EXPECT_EQ(m.kind, Multiplexer::kTmux);
  EXPECT_TRUE(m.passthrough);
  EXPECT_EQ(graphics_past(m), Graphics::kKitty);
  m = find_multiplexer(nullptr, "1234.pts-0.host", false, &Answer);
  EXPECT_EQ(m.kind, Multiplexer::kScreen);
  EXPECT_FALSE(m.passthrough);
  EXPECT_NE(m.why.find("GNU screen"), std::string::npos);
  // Empty strings count as unset, just as null pointers do.
  m = find_multiplexer("", "", false, &Answer);
  EXPECT_EQ(m.kind, Multiplexer::kNone);
  EXPECT_EQ(m.why, "");
  // Over SSH from inside tmux: its answer tells it, but it cannot be asked.
  g_asked = "";
  m = find_multiplexer(nullptr, nullptr, true, &Answer);
  EXPECT_EQ(m.kind, Multiplexer::kTmux);
  EXPECT_FALSE(m.passthrough);
  // Unknown is kept apart from refused: passthrough is false in both, but an unknown one still
  // lets a forced choice of sixel through, as the next test shows.
  EXPECT_TRUE(m.passthrough_unknown);
  EXPECT_NE(m.why.find("--terminal-graphics sixel"), std::string::npos);
}

// With no multiplexer the terminal's replies decide, here sixel. Inside tmux those replies are
// tmux's own, so the choice rests on the outer_ fields and passthrough. A refused tmux explains
// itself if the outer terminal is known to show images or if images were forced.
TEST(Multiplexers, TheRunsGraphicsAndTheLineThatSaysWhyNot) {
  TerminalReplies sixel_terminal;
  sixel_terminal.sixel = true;
  Multiplexer none, allowed, refused, refused_sixel, unknown, screen;
  allowed.kind = refused.kind = refused_sixel.kind = unknown.kind = Multiplexer::kTmux;
  allowed.passthrough = true;
  allowed.outer_kitty = true;
  refused.why = refused_sixel.why = "refused";
  refused_sixel.outer_sixel = true;
  unknown.passthrough_unknown = true;
  unknown.why = "unknown";
  screen.kind = Multiplexer::kScreen;
  screen.why = "screen";
  struct Case {
    const char* name;
    Graphics asked;
    bool forced;
    Multiplexer multiplexer;
    Graphics expected;
    const char* why;
  } cases[] = {
      {"no multiplexer", Graphics::kSymbols, false, none, Graphics::kSixel, ""},
      {"no multiplexer, kitty asked", Graphics::kKitty, true, none, Graphics::kKitty, ""},
      {"passthrough on", Graphics::kSymbols, false, allowed, Graphics::kKitty, ""},
      // The advice only where following it would give pictures.
      {"passthrough off", Graphics::kSymbols, false, refused, Graphics::kSymbols, ""},
      {"passthrough off, a sixel terminal outside", Graphics::kSymbols, false, refused_sixel,
       Graphics::kSymbols, "refused"},
      {"passthrough off, sixel asked", Graphics::kSixel, true, refused, Graphics::kSymbols,
       "refused"},
      {"passthrough off, symbols asked", Graphics::kSymbols, true, refused, Graphics::kSymbols, ""},
      {"tmux not to be asked", Graphics::kSymbols, false, unknown, Graphics::kSymbols, "unknown"},
      {"tmux not to be asked, sixel asked", Graphics::kSixel, true, unknown, Graphics::kSixel, ""},
      {"screen", Graphics::kSymbols, false, screen, Graphics::kSymbols, "screen"},
  };
  for (Case& c : cases) {
    std::string why;
    EXPECT_EQ(graphics_for_run(c.asked, c.forced, sixel_terminal, &c.multiplexer, &why), c.expected)
        << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
  // What is undone at the end: the images past tmux wrapped, the cursor's
  // own shape always.
  EXPECT_EQ(std::string(graphics_undo(Graphics::kSixel, allowed)),
            "\x1b\\\x1bPtmux;\x1b\x1b[?1;2S\x1b\\\x1b[0 q");
  EXPECT_EQ(std::string(graphics_undo(Graphics::kKitty, none)),
            "\x1b\\\x1b_Ga=d,d=A\x1b\\\x1b[0 q");
  EXPECT_EQ(std::string(graphics_undo(Graphics::kSymbols, none)), "\x1b\\\x1b[0 q");
}

// Where tmux does not know the terminal outside, that terminal is asked
// through the passthrough, and its answers (back through tmux) choose.
TEST(Multiplexers, TheTerminalOutsideAnswersThroughThePassthrough) {
  // The terminal outside is worth asking when tmux is present, passthrough is on or unknown, and
  // no graphics are known for it yet. Each of the checks below varies one of these conditions.
  Multiplexer allowed, refused, unknown, known;
  allowed.kind = refused.kind = unknown.kind = known.kind = Multiplexer::kTmux;
  allowed.passthrough = known.passthrough = true;
  known.outer_kitty = true;
  unknown.passthrough_unknown = true;
  EXPECT_TRUE(outer_terminal_to_ask(allowed));
  EXPECT_TRUE(outer_terminal_to_ask(unknown));
  EXPECT_FALSE(outer_terminal_to_ask(refused)) << "its questions would be dropped";
  EXPECT_FALSE(outer_terminal_to_ask(known));
  EXPECT_FALSE(outer_terminal_to_ask(Multiplexer{}));
  std::string wrapped;
  append_tmux_passthrough(kStartupQuestions, &wrapped);
  // The startup questions travel together in one wrapper, not one wrapper for each question.
  EXPECT_EQ(outer_terminal_questions(), wrapped);

  struct Case {
    const char* name;
    const char* answers;
    Multiplexer multiplexer;
    Graphics expected;
    bool said;  // a line says why not
  } cases[] = {
      {"a sixel xterm", "\x1b[?1;0;256S\x1b[?1070;1$y\x1b[?63;1;2;4;6;9;15;16;22;28c", allowed,
       Graphics::kSixel, false},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", allowed, Graphics::kKitty, false},
      {"no images outside", "\x1b[?63;1;2;6;9;15;16;22;28c", allowed, Graphics::kSymbols, false},
      {"no answer", "", allowed, Graphics::kSymbols, true},
      {"tmux not to be asked, sixel outside", "\x1b[?62;4c", unknown, Graphics::kSixel, false},
      {"tmux not to be asked, no answer", "", unknown, Graphics::kSymbols, true},
  };
  for (Case& c : cases) {
    c.multiplexer.why = "why";
    // The answers are written into this case's own copy of the multiplexer, before the choice is
    // made. The empty TerminalReplies below ensures that a picture format can come from nowhere
    // else. An answer without graphics gives symbols and no line, whereas silence keeps the why
    // text.
    take_outer_answers(parse_replies(c.answers), &c.multiplexer);
    std::string why;
    EXPECT_EQ(graphics_for_run(Graphics::kSymbols, false, TerminalReplies{}, &c.multiplexer, &why),
              c.expected)
        << c.name;
    EXPECT_EQ(!why.empty(), c.said) << c.name << ": " << why;
  }
}

// The first parameter of the secondary answer (ESC [ >) tells them apart: 84 for tmux, 41 for
// xterm. The primary answer that follows sets attributes in each case, even where the secondary
// one is absent.
TEST(Multiplexers, TmuxIsToldByItsSecondaryDeviceAttributes) {
  struct Case {
    const char* answers;
    bool tmux;
  } cases[] = {
      {"\x1b[>84;0;0c\x1b[?1;2c", true},          // tmux
      {"\x1b[>41;379;0c\x1b[?63;1;2;4c", false},  // xterm
      {"\x1b[?62;4c", false},                     // no DA2 answer
  };
  for (const Case& c : cases) {
    const TerminalReplies r = parse_replies(c.answers);
    EXPECT_TRUE(r.attributes) << c.answers;
    EXPECT_EQ(r.tmux, c.tmux) << c.answers;
    EXPECT_EQ(r.other, "") << "no answer taken for keys";
  }
}

// A tmux client in a pseudo-terminal of the test's: what tmux sends to the
// terminal outside it.
class TmuxClient : public PseudoTerminal {
 public:
  TmuxClient(const std::string& socket, int columns, int rows)
      : PseudoTerminal(ClientStart(socket, columns, rows)) {}

 private:
  // Static because it runs before the base class is constructed. The socket must be that of the
  // TmuxRun under test, and the session name must match the one it creates.
  static TerminalStart ClientStart(const std::string& socket, int columns, int rows) {
    TerminalStart start;
    start.argv = {"/usr/bin/tmux", "-S", socket, "attach-session", "-t", "z"};
    start.columns = columns;
    start.rows = rows;
    start.environment = {{"TERM", "xterm-256color"}};
    // With TMUX inherited, as when the tests themselves run inside tmux, attach-session would
    // refuse to nest.
    start.unset = {"TMUX"};
    return start;
  }
};

struct TmuxCase {
  const char* name;
  const char* graphics;
  const char* image_start;  // what the outer terminal gets of an image
};

class InTmux : public testing::TestWithParam<TmuxCase> {};

TEST_P(InTmux, WithPassthroughAllowedTheOuterTerminalGetsTheImages) {
  const TmuxCase& c = GetParam();
  const fs::path dir = TerminalScratch(std::string("tmux-passthrough-") + c.name);
  TmuxRun tmux({"--terminal", "--terminal-graphics", c.graphics}, dir, 100, 40,
               "set -g allow-passthrough on\nset -g status off\n");
  if (!tmux.ok()) ZENTAR_SKIP_WITHOUT_TOOL() << "tmux is not installed";
  // The status line is off, so a client of 40 rows matches the pane exactly.
  TmuxClient client(tmux.socket(), 100, 40);
  ASSERT_TRUE(tmux.WaitForText("Hit any key...", 20)) << tmux.Capture();
  // The client is attached once tmux has drawn the pane on it (tmux draws
  // its blanks as cursor moves, so the words do not show whole).
  ASSERT_TRUE(WaitFor(10, [&] { return client.output().find("Hit") != std::string::npos; }));
  // The key goes out after the client is seen to be attached, since an image passed through with
  // no client would reach nobody.
  tmux.SendText("x");
  ASSERT_TRUE(WaitFor(20, [&] { return client.output().find(c.image_start) != std::string::npos; }))
      << "no image reached the client";
  EXPECT_FALSE(HasBlockSymbols(tmux.Capture()));
  tmux.SendKey("Escape");
  // Waiting for the exit status means that anything the program prints as it ends is already in
  // the pane when the next check looks for the advice.
  ASSERT_TRUE(tmux.WaitForText("STATUS=0", 20)) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("allow-passthrough"), std::string::npos) << tmux.Capture();
}

TEST_P(InTmux, WithoutPassthroughBlockSymbolsAndOneLineSayingHowToAllowIt) {
  const TmuxCase& c = GetParam();
  const fs::path dir = TerminalScratch(std::string("tmux-no-passthrough-") + c.name);
  TmuxRun tmux({"--terminal", "--terminal-graphics", c.graphics}, dir, 100, 40);
  if (!tmux.ok()) ZENTAR_SKIP_WITHOUT_TOOL() << "tmux is not installed";
  // The status line is on here, so the client has one row more to leave the pane its 40.
  TmuxClient client(tmux.socket(), 100, 41);
  ASSERT_TRUE(tmux.WaitForText("Hit any key...", 20)) << tmux.Capture();
  tmux.SendText("x");
  ASSERT_TRUE(WaitFor(20, [&] { return HasBlockSymbols(tmux.Capture()); })) << tmux.Capture();
  // This is checked after the block symbols have appeared; any earlier it would pass simply
  // because nothing was drawn yet.
  EXPECT_EQ(client.output().find(c.image_start), std::string::npos);
  tmux.SendKey("Escape");
  ASSERT_TRUE(tmux.WaitForText("STATUS=0", 20)) << tmux.Capture();
  const std::string after = tmux.Capture();
  // One line of 80 columns, not several wrapped ones.
  EXPECT_NE(after.find("zentar: block symbols; for images: tmux set -g allow-passthrough on\n"),
            std::string::npos)
      << after;
}

INSTANTIATE_TEST_SUITE_P(Images, InTmux,
                         testing::Values(TmuxCase{"sixel", "sixel", "\x1bP0;1;0q"},
                                         TmuxCase{"kitty", "kitty", "\x1b_Ga=T,f=100"}),
                         [](const testing::TestParamInfo<TmuxCase>& info) {
                           // The name becomes part of the test's name, where gtest accepts
                           // letters, digits and underscores, and it must differ between cases. It
                           // also names the scratch directory.
                           return std::string(info.param.name);
                         });

}  // namespace
