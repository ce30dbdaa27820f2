// The terminal front end: the PC's monitor and keyboard in the terminal a
// SysOp reaches over SSH.
//
// Time is real, as in the window: the real-time core (dos/screen/real_time.h)
// paces shown frames and answers the program's waits; this file reads the
// terminal's input and hands what the screen shows, as a snapshot, to the
// writer thread (presenter.h) that encodes it and writes it to the terminal.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dos/screen/console_text.h"
#include "dos/exit.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/paste.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/screen/real_time.h"
#include "dos/screen/shown_screen.h"
#include "dos/system/report.h"
#include "dos/shown_picture.h"
#include "dos/terminal/presenter.h"
#include "dos/terminal/start_answers.h"
#include "dos/terminal/terminal.h"
#include "dos/terminal/terminal_input.h"
#include "dos/terminal/terminal_parts.h"
#include "dos/terminal/tty.h"
#include "dos/transcript.h"

namespace dos {
namespace terminal {
namespace {

using mouse::kLeftButton;
using mouse::kRightButton;

class TerminalFrontEnd : public RealTimeFrontEnd, private InputEvents {
 public:
  TerminalFrontEnd(std::unique_ptr<TerminalInput> input, Graphics asked, bool forced,
                   bool truecolor, FrontEndStart start)
      : RealTimeFrontEnd(Start(std::move(start))),
        input_(std::move(input)),
        presenter_(truecolor),
        answers_(asked, forced, now_ms()) {
    UpdateSize();
    if (answers_.settled()) Settled();
    // The first screen goes out at the first look (nothing was handed over
    // yet, so it differs): with the program's first text at once, whether
    // or not the terminal has answered yet.
  }

  ~TerminalFrontEnd() override { Close(); }

  void finish(int) override {
    if (input_ == nullptr) return;
    // With --screen-reader the farewell was said already.
    const bool text = video_mode() != kModeGraphics && !terminal_taken_plain();
    Close();
    if (!ending_message_.empty()) report(ending_message_);
    if (text) {
      const bool ansi = isatty(STDOUT_FILENO) == 1;
      std::fputs(console_text(console_cells(), {TextCharacters::kUtf8, ansi, false}).c_str(),
                 stdout);
      std::fflush(stdout);
    }
  }

 private:
  // The terminal blinks the cursor and the blinking characters itself, and
  // a text screen costs little to send (the writer takes only the newest):
  // text goes out as soon as it changes, and a still screen sleeps.
  static RealTimeStart Start(FrontEndStart start) {
    return self_blinking_start(start.refresh_hz, ScriptCursor(std::move(start.script)));
  }

  void Close() {
    if (input_ == nullptr) return;
    presenter_.Stop();
    AwaitAnswers();
    restore_terminal();
    remove_signal_handlers();
    input_.reset();
  }

  void UpdateSize() {
    read_terminal_size(&snapshot_);
    if (answered_cell_w_ > 0) {
      snapshot_.cell_w = answered_cell_w_;
      snapshot_.cell_h = answered_cell_h_;
    }
    bound_cell_size(snapshot_.columns, snapshot_.rows, &snapshot_.cell_w, &snapshot_.cell_h);
  }

  // The terminal's answers came, or its time to answer is over: the
  // pictures' kind is known, and what was typed meanwhile is taken.
  void Settled() {
    const Graphics graphics = answers_.graphics();
    set_graphics_undo(graphics_undo(graphics, answers_.multiplexer(), answers_.sharing()));
    // Kept with standard error until the terminal is given back, then seen.
    if (!answers_.why_symbols().empty()) report(answers_.why_symbols());
    const TerminalReplies& replies = answers_.replies();
    if (replies.cell_w > 0 && replies.cell_h > 0) {
      answered_cell_w_ = replies.cell_w;
      answered_cell_h_ = replies.cell_h;
    }
    UpdateSize();
    presenter_.configure(graphics, answers_.multiplexer(), answers_.sharing());
    Input(replies.other);
    if (picture_held_) {
      picture_held_ = false;
      present_now();
    }
  }

  // A run that ends before the terminal answered reads the answers still
  // to come, so that they do not reach the shell after it as typed keys.
  void AwaitAnswers() {
    while (!answers_.settled()) {
      struct pollfd in {
        STDIN_FILENO, POLLIN, 0
      };
      const int ready = ::poll(&in, 1, answers_.wait_ms(now_ms()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready > 0 && (in.revents & POLLIN) != 0) {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) return;
        answers_.take(std::string(buffer, static_cast<size_t>(n)), now_ms());
      } else if (ready != 0 || answers_.take_time(now_ms())) {
        return;
      }
    }
  }

  // Hands what the screen shows now to the writer.
  void present() override {
    if (terminal_taken_plain()) return;  // --screen-reader: the transcript is all there is
    // The terminal blinks the cursor and the blinking characters itself:
    // their phases are never part of what changed.
    shown_.take(text_look_at(0));
    // No picture before the terminal has told which kind it shows.
    if (!answers_.settled() && video_mode() == kModeGraphics) {
      picture_held_ = true;
      return;
    }
    Snapshot& s = snapshot_;
    s.mode = video_mode();
    std::memcpy(s.cells, console_cells(), sizeof s.cells);
    s.cursor_column = cursor_column();
    s.cursor_row = cursor_row();
    if (s.mode == kModeGraphics) {
      compose_shown_picture(video_memory(), s.memory);
      std::memcpy(s.dac, dac_entries(), sizeof s.dac);
      if (presenter_.graphics() == Graphics::kSymbols) s.words = screen_words();
    }
    s.redraw = redraw_;
    redraw_ = false;
    presenter_.Post(s);
  }

  // The text screen, or over the picture the mouse pointer (moved, come or
  // gone), differs from what was last handed over; frames bring the rest.
  bool changed() override {
    if (terminal_taken_plain()) return false;
    if (video_mode() != kModeGraphics) return shown_.text_differs();
    const bool pointer = mouse_pointer_shown();
    return shown_.mode != kModeGraphics || pointer != shown_.pointer ||
           (pointer && (mouse_x() != shown_.pointer_x || mouse_y() != shown_.pointer_y));
  }

  // Everything sent anew (resized, or taken again after a stop).
  void Redraw() {
    UpdateSize();
    redraw_ = true;
    present_now();
  }

  // Handles what is waiting, waiting up to timeout_ms for something to come.
  void take_input(int timeout_ms) override {
    if (escape_due_ >= 0) {
      const int left = static_cast<int>(std::ceil(escape_due_ - now_ms()));
      timeout_ms = std::clamp(left, 0, timeout_ms);
    }
    if (!answers_.settled()) timeout_ms = std::min(timeout_ms, answers_.wait_ms(now_ms()));
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, wake_fd() >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0) {
      if ((fds[1].revents & POLLIN) != 0) drain_wake();
      if ((fds[0].revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0 && !answers_.settled()) {
          if (answers_.take(std::string(buffer, static_cast<size_t>(n)), now_ms())) Settled();
        } else if (n > 0) {
          Input(std::string(buffer, static_cast<size_t>(n)));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          hung_up_ = true;
        }
      } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        hung_up_ = true;
      }
    }
    if (!answers_.settled() && answers_.take_time(now_ms())) Settled();
    TakeKeys();
    if (take_interrupt()) End(SIGINT);
    if (hung_up_) End(SIGHUP);
    if (take_resize()) Redraw();
    // Stopped and continued: the terminal is taken again and drawn anew;
    // with the plain transcript, where the run is is said again instead.
    if (take_continued()) {
      retake_terminal();
      Redraw();
      if (terminal_taken_plain()) transcript_say_again();
    }
  }

  // Bytes from the terminal. A paste's wait starts again with each of its
  // pieces.
  void Input(const std::string& bytes) {
    if (bytes.empty()) return;
    if (!input_->ok()) {
      ending_message_ = "cannot read keys from this terminal";
      exit_program(kExitUsage);
    }
    input_->take(bytes, this);
    if (input_->waiting()) escape_due_ = now_ms() + input_->wait_ms();
  }

  // A sequence kept back whose wait is over is read as it is.
  void TakeKeys() {
    if (!input_->waiting()) {
      escape_due_ = -1;
    } else if (escape_due_ >= 0 && now_ms() >= escape_due_) {
      escape_due_ = -1;
      input_->give_up_waiting(this);
    }
  }

  void key(const BiosKey& bios) override { push_bios_key(bios); }

  // Pasted text is typed as the window's paste types it.
  void paste(const std::string& text) override { type_text(text); }
  // A character beyond ASCII, in plain letters as the window types it.
  void text(const std::string& utf8) override { type_input_text(utf8); }

  // A mouse report: the pointer to its cell, the left and right buttons.
  void mouse(const MouseReport& report) override {
    if (report.wheel) return;
    Snapshot where = snapshot_;
    where.mode = video_mode();
    int x = 0, y = 0;
    driver_units_at_cell(presenter_.area(where), report.column - 1, report.line - 1, &x, &y);
    mouse_move_to(x, y);
    if (report.motion) return;
    const int button = report.button == 0 ? kLeftButton : report.button == 2 ? kRightButton : -1;
    if (button >= 0) mouse_button_event(button, !report.released);
  }

  [[noreturn]] void End(int sig) {
    ending_message_ = sig == SIGINT ? "interrupted; nothing was saved"
                                    : "the terminal hung up; nothing was saved";
    exit_program(sig == SIGINT ? kExitInterrupted : 128 + sig);
  }

  std::unique_ptr<TerminalInput> input_;
  Presenter presenter_;
  StartAnswers answers_;       // the terminal's answers to the start-up questions
  bool picture_held_ = false;  // a picture waits for them
  Snapshot snapshot_;          // the last one handed over (and the terminal's size)
  ShownScreen shown_;          // the same, for the change check
  bool redraw_ = false;        // the next snapshot sends everything
  int answered_cell_w_ = 0, answered_cell_h_ = 0;
  double escape_due_ = -1;  // when what is kept back is read as it is (ms; -1 none)
  bool hung_up_ = false;
  std::string ending_message_;
};

std::unique_ptr<FrontEnd> MakeForRun(const RunSettings& settings, FrontEndStart start) {
  TerminalSettings terminal = terminal_settings(settings);
  // The screen reader's transcript shows no picture: nothing to ask the terminal.
  if (terminal.screen_reader) terminal.graphics = "symbols";
  return make_terminal_front_end(terminal, std::move(start));
}

const FrontEndRegistration kRegistration({"terminal", &MakeForRun});

}  // namespace
}  // namespace terminal

std::unique_ptr<FrontEnd> make_terminal_front_end(const TerminalSettings& settings,
                                                  FrontEndStart start) {
  using namespace terminal;
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    // Over SSH a command is given no terminal unless asked for one; the
    // headless front end is no way around that, only the way of scripted runs.
    report_no_terminal(start,
                       "--terminal needs a terminal on standard input and output (over SSH, "
                       "'ssh -t' gives one); --headless is for scripted runs");
    return nullptr;
  }
  Graphics graphics = Graphics::kSymbols;
  const bool forced = !settings.graphics.empty();
  if (forced && !parse_graphics_name(settings.graphics, &graphics)) {
    report("unknown terminal graphics '" + settings.graphics + "' (sixel, kitty, symbols)");
    return nullptr;
  }
  install_signal_handlers();
  if (!(settings.screen_reader ? take_terminal_plain() : take_terminal())) {
    remove_signal_handlers();
    report(std::string("cannot set up the terminal: ") + std::strerror(errno));
    return nullptr;
  }
  // It reads the terminal's description when the first keys come.
  auto input = std::make_unique<TerminalInput>(std::getenv("TERM"));
  return std::make_unique<TerminalFrontEnd>(std::move(input), graphics, forced,
                                            truecolor_terminal(std::getenv("COLORTERM")),
                                            std::move(start));
}

}  // namespace dos
