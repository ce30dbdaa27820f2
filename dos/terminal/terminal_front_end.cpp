// The terminal front end: the PC's monitor and keyboard in the terminal a
// SysOp reaches over SSH.
//
// Time is real, as in the window. The program's thread reads the keys and
// paces shown frames on the ticks of a 70 Hz refresh clock; what the screen
// shows is handed, as a snapshot, to a writer thread that encodes it and
// writes it to the terminal. A snapshot not yet taken when the next one comes
// is replaced, so a slow terminal or link drops frames rather than queueing
// them, and the program keeps its pace: the newest frame is the one shown.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "dos/screen/console_text.h"
#include "dos/exit.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/paste.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/system/report.h"
#include "dos/screen/shown_screen.h"
#include "dos/host/script_cursor.h"
#include "dos/shown_picture.h"
#include "dos/terminal/terminal.h"
#include "dos/terminal/terminal_input.h"
#include "dos/terminal/terminal_parts.h"
#include "dos/terminal/tty.h"
#include "dos/transcript.h"

namespace dos {
namespace terminal {
namespace {

// A poll that finds nothing to do twice in a row gives the host this long.
constexpr int kIdlePollMs = 1;
// How long the terminal may take to answer the start-up questions.
constexpr int kAnswerTimeoutMs = 1500;
// A cell's shape when the terminal does not tell its pixels.
constexpr int kDefaultCellWidth = 10, kDefaultCellHeight = 20;
using mouse::kLeftButton;
using mouse::kRightButton;
// Black in the 256-colour palette's colour cube, which themes leave alone
// (unlike the 16 colours' black).
constexpr uint32_t kIndexedBlack = 16;

// What the monitor shows at one moment, for the writer thread.
struct Snapshot {
  int mode = kModeText;
  Cell cells[kConsoleRows * kConsoleColumns] = {};
  int cursor_column = 1, cursor_row = 1;
  uint8_t memory[kVgaBytes] = {};
  DacEntry dac[256] = {};
  int columns = 0, rows = 0;  // the terminal's size
  int cell_w = kDefaultCellWidth, cell_h = kDefaultCellHeight;
  bool redraw = false;            // send everything (the terminal was resized)
  std::vector<ScreenWord> words;  // the graphics screen's words, drawn over symbols
};

// The terminal's size in cells and its cells' size in pixels.
void TerminalSize(Snapshot* s) {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    s->columns = kConsoleColumns;
    s->rows = kConsoleRows;
    return;
  }
  s->columns = size.ws_col;
  s->rows = size.ws_row;
  if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
    s->cell_w = size.ws_xpixel / size.ws_col;
    s->cell_h = size.ws_ypixel / size.ws_row;
  }
}

// The PC's cursor: a blinking underline (DECSCUSR; the terminal's own shape
// comes back with the graphics' undoing).
constexpr char kUnderlineCursor[] = "\x1b[3 q";

// The writer thread and what it knows the terminal shows.
class Presenter {
 public:
  Presenter(Graphics graphics, bool truecolor, const Multiplexer& multiplexer,
            RegisterSharing sharing)
      : encoder_(graphics, truecolor), updates_(graphics, multiplexer, sharing) {
    rgba_.resize(static_cast<size_t>(kVgaBytes) * 4);
    thread_ = std::thread([this] { Run(); });
  }
  ~Presenter() { Stop(); }

  // Hands over what to show; one not yet taken is dropped.
  void Post(const Snapshot& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool redraw = pending_.redraw && has_pending_;
    pending_ = s;
    pending_.redraw = pending_.redraw || redraw;
    has_pending_ = true;
    wake_.notify_one();
  }

  // Lets the frame being written finish; what was not taken is not shown.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
  }

  Graphics graphics() const { return encoder_.graphics(); }
  CellArea area(const Snapshot& s) const {
    if (s.mode != kModeGraphics) return console_cells_area(s.columns, s.rows);
    return picture_cells(s.columns, s.rows, s.cell_w, s.cell_h, graphics() != Graphics::kSymbols);
  }

 private:
  void Run() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || has_pending_; });
        if (stopping_) return;
        std::swap(work_, pending_);
        has_pending_ = false;
      }
      std::string bytes;
      Render(work_, &bytes);
      Write(bytes);
    }
  }

  void Render(const Snapshot& s, std::string* out) {
    if (s.redraw || s.mode != mode_ || s.columns != screen_.columns || s.rows != screen_.rows) {
      *out += "\x1b[0m\x1b[2J";
      shown_.reset(0, 0);
      updates_.forget();
      mode_ = s.mode;
    }
    screen_.reset(s.columns, s.rows, Margin());
    const CellArea where = area(s);
    bool cursor = false;
    if (s.mode == kModeGraphics) {
      if (graphics() == Graphics::kSymbols) {
        graphics_rgba(s.memory, s.dac, rgba_.data());
        encoder_.draw_symbols(rgba_.data(), where, &screen_);
        put_words(s.words, s.memory, s.dac, where, encoder_.truecolor(), &screen_);
        append_changes(screen_, &shown_, out);
      } else {
        // The margins as cells; the image's cells are the image's.
        if (shown_.columns != screen_.columns || shown_.rows != screen_.rows) {
          TermCell unknown;
          unknown.ch = kUnknownCharacter;
          shown_.reset(screen_.columns, screen_.rows, unknown);
        }
        for (int row = where.top; row < where.top + where.rows && row < s.rows; ++row)
          for (int column = where.left; column < where.left + where.columns && column < s.columns;
               ++column)
            shown_.at(column, row) = screen_.at(column, row);
        append_changes(screen_, &shown_, out);
        updates_.append(s.memory, s.dac, where, s.cell_w, s.cell_h, out);
      }
    } else if (s.columns < kConsoleColumns || s.rows < console_rows_in_use(s.cells, s.cursor_row)) {
      put_too_small_notice(kConsoleColumns, kConsoleRows, &screen_);
      append_changes(screen_, &shown_, out);
    } else {
      put_console(s.cells, where.left, where.top, &screen_);
      append_changes(screen_, &shown_, out);
      cursor = true;
    }
    // The BIOS cursor where it is in text mode; none over pictures.
    if (cursor) {
      const int column = where.left + s.cursor_column - 1, row = where.top + s.cursor_row - 1;
      if (!out->empty() || column != cursor_column_ || row != cursor_row_ || !cursor_shown_) {
        append_move_to(column, row, out);
        cursor_column_ = column;
        cursor_row_ = row;
      }
      if (!cursor_shown_ || !cursor_known_) *out += "\x1b[?25h";
      if (!cursor_shaped_) *out += kUnderlineCursor;
      cursor_shaped_ = true;
    } else if (cursor_shown_ || !cursor_known_) {
      // Hidden over the first picture too, when no text screen came before
      // (the terminal shows its cursor until told not to).
      *out += "\x1b[?25l";
    }
    cursor_shown_ = cursor;
    cursor_known_ = true;
    if (!cursor) cursor_column_ = -1;
  }

  // The PC's black, for the cells around the console or the picture: its
  // border colour, whatever the terminal's own background is.
  TermCell Margin() const {
    TermCell cell;
    cell.bg =
        encoder_.truecolor() ? Colour{Colour::kRgb, 0} : Colour{Colour::kIndexed, kIndexedBlack};
    return cell;
  }

  void Write(const std::string& bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    // A stopped run gave the terminal back; it is drawn anew once taken again.
    if (!terminal_taken()) return;
    while (n > 0 && !gone_) {
      const ssize_t w = ::write(STDOUT_FILENO, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno == EAGAIN) {
        struct pollfd out {
          STDOUT_FILENO, POLLOUT, 0
        };
        ::poll(&out, 1, 100);
        continue;
      }
      // The terminal is gone (the link dropped): the run ends on its hang-up.
      if (w <= 0) {
        gone_ = true;
        return;
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
  }

  PictureEncoder encoder_;
  ImageUpdates updates_;
  std::vector<uint8_t> rgba_;
  CellScreen screen_, shown_;  // what to show, and what the terminal shows
  int mode_ = -1;
  bool cursor_shown_ = false;
  bool cursor_known_ = false;   // the terminal was told whether to show it
  bool cursor_shaped_ = false;  // the underline asked for
  int cursor_column_ = -1, cursor_row_ = -1;
  bool gone_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  Snapshot pending_, work_;
  bool has_pending_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// The answers to the start-up questions, read until DA1's answer comes or
// the time is up.
TerminalReplies AskTerminal() {
  const std::string questions = kStartupQuestions;
  (void)!::write(STDOUT_FILENO, questions.data(), questions.size());
  std::string answers;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    struct pollfd in {
      STDIN_FILENO, POLLIN, 0
    };
    const int ready = ::poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (in.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    answers.append(buffer, static_cast<size_t>(n));
    if (parse_replies(answers).attributes) break;
  }
  return parse_replies(answers);
}

class TerminalFrontEnd : public FrontEnd, private InputEvents {
 public:
  TerminalFrontEnd(std::unique_ptr<TerminalInput> input, Graphics graphics, bool truecolor,
                   FrontEndStart start, const TerminalReplies& replies,
                   const Multiplexer& multiplexer, RegisterSharing sharing)
      : input_(std::move(input)),
        presenter_(graphics, truecolor, multiplexer, sharing),
        script_(std::move(start.script)) {
    paced_ = start.refresh_hz > 0;
    // Unpaced, waits follow the adapter's refresh clock.
    tick_ms_ = 1000 / (paced_ ? start.refresh_hz : kAdapterRefreshHz);
    start_ = std::chrono::steady_clock::now();
    if (replies.cell_w > 0 && replies.cell_h > 0) {
      answered_cell_w_ = replies.cell_w;
      answered_cell_h_ = replies.cell_h;
    }
    Input(replies.other);
    UpdateSize();
    Post();
  }

  ~TerminalFrontEnd() override { Close(); }

  void wait_for_key() override {
    while (!key_waiting()) WaitUntil(HUGE_VAL, true);
  }

  void poll() override {
    Service(0);
    RefreshOnTick();
    if (!frame_since_poll_ && !key_waiting()) Service(kIdlePollMs);
    frame_since_poll_ = false;
  }

  void delay(unsigned milliseconds) override {
    if (milliseconds == 0) {
      Service(0);
      return;
    }
    WaitUntil(NowMs() + milliseconds, false);
  }

  uint64_t time_ms() override { return static_cast<uint64_t>(NowMs()); }

  void frame_shown() override {
    Service(0);
    if (paced_) {
      WaitUntil((TickAt(NowMs()) + 1) * tick_ms_, false);
      refreshed_tick_ = TickAt(NowMs());
    }
    Post();
    frame_since_poll_ = true;
  }

  void mode_changed() override {
    Post();
    refreshed_tick_ = TickAt(NowMs());
  }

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
  void Close() {
    if (input_ == nullptr) return;
    presenter_.Stop();
    restore_terminal();
    remove_signal_handlers();
    input_.reset();
  }

  double NowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
  }
  uint64_t TickAt(double ms) const { return static_cast<uint64_t>(ms / tick_ms_); }

  void UpdateSize() {
    TerminalSize(&snapshot_);
    if (answered_cell_w_ > 0) {
      snapshot_.cell_w = answered_cell_w_;
      snapshot_.cell_h = answered_cell_h_;
    }
    bound_cell_size(snapshot_.columns, snapshot_.rows, &snapshot_.cell_w, &snapshot_.cell_h);
  }

  // Hands what the screen shows now to the writer.
  void Post(bool redraw = false) {
    if (terminal_taken_plain()) return;  // --screen-reader: the transcript is all there is
    // The terminal blinks the cursor and the blinking characters itself:
    // their phases are never part of what changed.
    shown_.take(text_look_at(0));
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
    s.redraw = redraw;
    presenter_.Post(s);
  }

  // Whether the text screen differs from what was last handed over.
  bool TextChanged() const { return shown_.text_differs(); }

  // On each new refresh tick, hands over a text screen that changed.
  void RefreshOnTick() {
    const uint64_t tick = TickAt(NowMs());
    if (tick == refreshed_tick_) return;
    refreshed_tick_ = tick;
    if (video_mode() != kModeGraphics ? TextChanged() : PointerMoved()) Post();
  }

  // Whether the mouse pointer over the picture moved or came or went since
  // the last picture handed over.
  bool PointerMoved() {
    const bool shown = mouse_pointer_shown();
    const bool moved =
        shown != pointer_shown_ || (shown && (mouse_x() != pointer_x_ || mouse_y() != pointer_y_));
    pointer_shown_ = shown;
    pointer_x_ = mouse_x();
    pointer_y_ = mouse_y();
    return moved;
  }

  // Handles what is waiting, waiting up to timeout_ms for something to come.
  void Service(int timeout_ms) {
    if (escape_due_ >= 0) {
      const int left = static_cast<int>(std::ceil(escape_due_ - NowMs()));
      timeout_ms = std::clamp(left, 0, timeout_ms);
    }
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, wake_fd() >= 0 ? 2 : 1, timeout_ms);
    if (ready > 0) {
      if ((fds[1].revents & POLLIN) != 0) drain_wake();
      if ((fds[0].revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
          Input(std::string(buffer, static_cast<size_t>(n)));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          hung_up_ = true;
        }
      } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        hung_up_ = true;
      }
    }
    TakeKeys();
    if (take_interrupt()) End(SIGINT);
    if (hung_up_) End(SIGHUP);
    if (take_resize()) {
      UpdateSize();
      Post(true);
    }
    // Stopped and continued: the terminal is taken again and drawn anew;
    // with the plain transcript, where the run is is said again instead.
    if (take_continued()) {
      retake_terminal();
      UpdateSize();
      Post(true);
      if (terminal_taken_plain()) transcript_say_again();
    }
    script_.deliver_due(static_cast<uint64_t>(NowMs()));
  }

  // Bytes from the terminal. A paste's wait starts again with each of its
  // pieces.
  void Input(const std::string& bytes) {
    input_->take(bytes, this);
    if (input_->waiting()) escape_due_ = NowMs() + input_->wait_ms();
  }

  // A sequence kept back whose wait is over is read as it is.
  void TakeKeys() {
    if (!input_->waiting()) {
      escape_due_ = -1;
    } else if (escape_due_ >= 0 && NowMs() >= escape_due_) {
      escape_due_ = -1;
      input_->give_up_waiting(this);
    }
  }

  void key(const BiosKey& bios) override {
    if (bios.kind == BiosKey::kOrdinary)
      push_key(bios.code);
    else if (bios.kind == BiosKey::kExtended)
      push_extended_key(bios.code);
  }

  // Pasted text is typed as the window's paste types it.
  void paste(const std::string& text) override { type_text(text); }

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

  // Handles input and hands over changed text screens on refresh ticks until
  // deadline_ms (or, with until_key, until a key is waiting).
  void WaitUntil(double deadline_ms, bool until_key) {
    for (;;) {
      Service(0);
      if (until_key && key_waiting()) return;
      double now = NowMs();
      if (now >= deadline_ms) return;
      RefreshOnTick();
      now = NowMs();
      double next = std::min(deadline_ms, (TickAt(now) + 1) * tick_ms_);
      next = std::min(next, static_cast<double>(script_.next_arrival_ms()));
      const int sleep_ms = static_cast<int>(std::ceil(next - now));
      if (sleep_ms > 0) Service(sleep_ms);
    }
  }

  [[noreturn]] void End(int sig) {
    ending_message_ = sig == SIGINT ? "interrupted; nothing was saved"
                                    : "the terminal hung up; nothing was saved";
    exit_program(sig == SIGINT ? kExitInterrupted : 128 + sig);
  }

  std::unique_ptr<TerminalInput> input_;
  Presenter presenter_;
  ScriptCursor script_;
  Snapshot snapshot_;  // the last one handed over (and the terminal's size)
  ShownScreen shown_;  // the same, for the change check
  int answered_cell_w_ = 0, answered_cell_h_ = 0;
  bool paced_ = true;
  double tick_ms_ = 1000 / kAdapterRefreshHz;
  std::chrono::steady_clock::time_point start_;
  uint64_t refreshed_tick_ = 0;
  bool frame_since_poll_ = false;
  double escape_due_ = -1;  // when what is kept back is read as it is (ms; -1 none)
  bool hung_up_ = false;
  bool pointer_shown_ = false;
  int pointer_x_ = -1, pointer_y_ = -1;  // where the pointer was last drawn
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
    report_no_terminal(
        start, "--terminal needs a terminal on standard input and output; run with --headless");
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
  TerminalReplies replies;
  if (!forced || graphics != Graphics::kSymbols) replies = AskTerminal();
  Multiplexer multiplexer =
      find_multiplexer(std::getenv("TMUX"), std::getenv("STY"), replies.tmux, &ask_tmux);
  std::string why_symbols;
  graphics = graphics_for_run(graphics, forced, replies, &multiplexer, &why_symbols);
  const RegisterSharing sharing = graphics == Graphics::kSixel
                                      ? register_sharing(replies, multiplexer)
                                      : RegisterSharing::kPrivate;
  set_graphics_undo(graphics_undo(graphics, multiplexer, sharing));
  // Kept with standard error until the terminal is given back, then seen.
  if (!why_symbols.empty()) report(why_symbols);
  auto input = std::make_unique<TerminalInput>(std::getenv("TERM"));
  if (!input->ok()) {
    restore_terminal();
    remove_signal_handlers();
    report("cannot read keys from this terminal");
    return nullptr;
  }
  return std::make_unique<TerminalFrontEnd>(std::move(input), graphics,
                                            truecolor_terminal(std::getenv("COLORTERM")),
                                            std::move(start), replies, multiplexer, sharing);
}

}  // namespace dos
