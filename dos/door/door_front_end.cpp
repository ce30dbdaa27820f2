// The door: the PC shown to a BBS caller through the board's connection.
//
// One thread, on the real-time core (dos/screen/real_time.h): "core +
// input + present". A screen is encoded only once the caller's terminal
// has shown the one before (its cursor report, asked after each screen, is
// back), so a slow line drops frames and never queues them: the newest
// screen is the one the caller gets. Each wait watches the caller's input,
// the link's room for output, the time and idle limits and a hang-up (the
// link gone, SIGHUP or SIGTERM), which ends the run at once with the
// unfinished form kept in the caller's folder.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/door/caller_replies.h"
#include "dos/door/connection.h"
#include "dos/door/door_log.h"
#include "dos/front_end_settings/door_settings.h"
#include "dos/system/drop_file.h"
#include "dos/door/half_blocks.h"
#include "dos/system/inbox.h"
#include "dos/door/keep_unfinished.h"
#include "dos/exit.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/paste.h"
#include "dos/keyboard.h"
#include "dos/screen/real_time.h"
#include "dos/screen_words.h"
#include "dos/system/data_files.h"
#include "dos/system/kept_form.h"
#include "dos/system/shown_name.h"
#include "dos/shown_picture.h"
#include "dos/terminal/encoders.h"
#include "dos/terminal/terminal_input.h"
#include "dos/system/termination.h"
#include "dos/system/unfinished_text.h"
#include "dos/vga.h"

namespace dos::door {
namespace {

using terminal::CellArea;
using terminal::CellScreen;
using terminal::TermCell;

// How long the caller's terminal may take to answer the start-up questions.
constexpr int kQuestionWaitMs = 1000;
// How long the start of an answer waits for its rest.
constexpr int kReplyRestMs = 50;
// What every screen of the program fits, and the size when nothing tells.
constexpr int kMaxColumns = 80, kMaxRows = 25;
constexpr int kDefaultColumns = 80, kDefaultRows = 24;
// A wait never sleeps longer than this without looking at the limits.
constexpr int kLongestSleepMs = 100;
// How long a screen's cursor report is waited for, and how many may be
// lost in a row before the terminal is taken not to answer.
constexpr double kReportWaitMs = 2000;
constexpr int kMaxLostReports = 3;
// How often a screen that waits for a busy link looks again.
constexpr int kBusyLookMs = 10;
// How long the last screen may take to reach the caller at the end.
constexpr int kFarewellFlushMs = 5000;
// The question after each of which the cursor report comes: SyncTERM's
// features (4: sixel), then the cursor to the far corner and its report,
// which tells the size. Asked where the link does not tell the size.
constexpr char kFeatureQuestion[] = "\x1b[<c";
constexpr char kSizeQuestion[] = "\x1b[999;999H";
constexpr char kCursorQuestion[] = "\x1b[6n";
// A sixel caller's picture: SyncTERM's 640 x 400 canvas, the screen doubled,
// in rows of 16 pixels.
constexpr int kSixelWidth = 640, kSixelHeight = 400, kSixelRowPixels = 16;
// The notice's colours: yellow on blue, as the PC's own alerts.
constexpr uint32_t kNoticeFg = 14, kNoticeBg = 1;

// The signal that hung up (SIGHUP, SIGTERM), 0 none; and the pipe that
// wakes a wait for it.
volatile sig_atomic_t g_hang_up_signal = 0;
int g_wake[2] = {-1, -1};
// The connection the clean-up puts back (set before it is registered).
Connection* g_connection = nullptr;

void OnHangUp(int sig) {
  g_hang_up_signal = sig;
  if (g_wake[1] >= 0) (void)!::write(g_wake[1], "!", 1);
}

void RestoreConnection() {
  if (g_connection != nullptr) g_connection->restore();
}

// What the caller's terminal said at the start.
struct CallerTerminal {
  int columns = 0, rows = 0;  // 0: not told
  bool sixel = false;
  bool features = false;  // it answered CSI < c
  bool reports = false;   // it answered the cursor report
  std::string keys;       // typed meanwhile
};

// Asks the caller's terminal what it is and, where the link does not tell,
// how large: each question followed by a cursor report, which every
// caller's terminal answers, so the wait ends as soon as the last comes.
// A telnet caller's NAWS comes with its answers to the offers.
CallerTerminal AskCaller(Connection* connection) {
  CallerTerminal said;
  connection->size(&said.columns, &said.rows);
  const bool ask_size = said.columns == 0 && !connection->telnet();
  std::string questions = std::string(kFeatureQuestion) + kCursorQuestion;
  if (ask_size) questions += std::string(kSizeQuestion) + kCursorQuestion;
  connection->send(questions);
  const int reports_wanted = ask_size ? 2 : 1;
  int reports = 0;
  ReplyFilter filter;
  CallerReplies replies, last;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuestionWaitMs);
  while (!connection->gone() && reports < reports_wanted) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    struct pollfd fds[2] = {{connection->input_fd(), POLLIN, 0},
                            {connection->output_fd(), POLLOUT, 0}};
    if (connection->pending() == 0) fds[1].fd = -1;
    if (::poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    if ((fds[1].revents & POLLOUT) != 0) connection->write_some();
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    std::string data;
    if (!connection->read(&data)) break;
    said.keys += filter.take(data, &replies);
    if (replies.cursor_reported) {
      ++reports;
      last = replies;
      replies.cursor_reported = false;
    }
  }
  said.keys += filter.flush();
  connection->size(&said.columns, &said.rows);
  // A telnet caller's NAWS gives the size; else the far corner's report.
  if (said.columns == 0 && ask_size && reports >= 2) {
    said.columns = last.cursor_column;
    said.rows = last.cursor_row;
  }
  said.sixel = replies.sixel;
  said.features = replies.features;
  said.reports = reports > 0;
  return said;
}

class DoorFrontEnd : public RealTimeFrontEnd, private terminal::InputEvents {
 public:
  DoorFrontEnd(std::unique_ptr<Connection> connection, const CallerTerminal& said,
               const DoorSettings& settings, const std::string& folder, int minutes_left,
               FrontEndStart start)
      : RealTimeFrontEnd(Start(std::move(start))),
        connection_(std::move(connection)),
        input_("xterm"),
        folder_(folder),
        utf8_(settings.utf8),
        sixel_(said.sixel),
        acks_(said.reports),
        minute_ms_(settings.minute_seconds * 1000),
        idle_ms_(settings.idle_minutes * minute_ms_) {
    if (minutes_left != kUnlimitedMinutes) time_end_ms_ = minutes_left * minute_ms_;
    encoding_ = terminal::kBbsEncoding;
    encoding_.cp437 = !utf8_;
    SetSize(said.columns, said.rows);
    Keys(said.keys);
    // The first screen goes out at the first look: nothing was sent yet.
  }

  ~DoorFrontEnd() override { Close(); }

  bool ok() const { return input_.ok(); }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  void finish(int status) override {
    if (connection_ == nullptr) return;
    if (!connection_->gone()) {
      // The last screen (the farewell), the cursor where the program left
      // it and the colours reset, as the board takes the screen back.
      Flush(kFarewellFlushMs);
      Present();
      connection_->send("\x1b[0m");
      Flush(kFarewellFlushMs);
    }
    door_log("the run ended with status " + std::to_string(status) + " after " +
             std::to_string(bytes_sent_) + " bytes to the caller" +
             (connection_->gone() ? " (the caller is gone)" : ""));
    Close();
    LeaveCallersFolder();
  }

 private:
  // The caller's terminal blinks what blinks; a text screen costs little
  // and goes out as soon as it changes (present() sends only once the link
  // took the last).
  static RealTimeStart Start(FrontEndStart start) {
    return self_blinking_start(start.refresh_hz, ScriptCursor(std::move(start.script)));
  }

  void Close() {
    if (connection_ == nullptr) return;
    remove_termination_cleanup(&RestoreConnection);
    connection_->restore();
    g_connection = nullptr;
    connection_.reset();
  }

  void SetSize(int columns, int rows) {
    if (columns <= 0 || rows <= 0) columns = kDefaultColumns, rows = kDefaultRows;
    columns_ = std::min(columns, kMaxColumns);
    rows_ = std::min(rows, kMaxRows);
  }

  // ---- Input ----------------------------------------------------------------

  // Waits up to timeout_ms (never so long that a limit is missed) for the
  // caller's bytes, room for output or a signal, then handles what came.
  void take_input(int timeout_ms) override {
    if (!in_folder_) EnterCallersFolder();
    timeout_ms = std::min(timeout_ms, kLongestSleepMs);
    if (due_ms_ >= 0)
      timeout_ms = std::clamp(static_cast<int>(std::ceil(due_ms_ - now_ms())), 0, timeout_ms);
    struct pollfd fds[3] = {{connection_->input_fd(), POLLIN, 0},
                            {connection_->output_fd(), POLLOUT, 0},
                            {g_wake[0], POLLIN, 0}};
    if (connection_->pending() == 0) fds[1].fd = -1;
    // A screen that waits for the link is looked at again on the next tick.
    if (skipped_) timeout_ms = std::min(timeout_ms, kBusyLookMs);
    if (::poll(fds, 3, timeout_ms) > 0) {
      if ((fds[2].revents & POLLIN) != 0) {
        char drain[16];
        while (::read(g_wake[0], drain, sizeof drain) > 0) {
        }
      }
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) Read();
      if ((fds[1].revents & (POLLOUT | POLLHUP | POLLERR)) != 0) connection_->write_some();
    }
    if (g_hang_up_signal != 0) HangUp(g_hang_up_signal);
    if (connection_->gone()) HangUp(SIGHUP);
    TakeHeldBack();
    if (connection_->take_resized()) {
      int columns = 0, rows = 0;
      connection_->size(&columns, &rows);
      SetSize(columns, rows);
      whole_ = true;
      request_redraw();
    }
    CheckLimits();
  }

  // The program saves in the current folder: for the run, the caller's. Done
  // at the program's first wait, once the machine knows its data folder,
  // which is named from the root first so that it is still found.
  void EnterCallersFolder() {
    in_folder_ = true;
    std::error_code error;
    const std::filesystem::path data = std::filesystem::absolute(data_dir(), error);
    if (!error) set_data_dir(data.string());
    started_in_ = std::filesystem::current_path(error).string();
    if (chdir(folder_.c_str()) != 0) {
      door_log("cannot work in the caller's folder " + folder_ + ": " + std::strerror(errno));
      exit_program(kExitFatal);
    }
  }

  // Back where the run started, for the outputs the host writes at its end.
  void LeaveCallersFolder() {
    if (in_folder_ && !started_in_.empty() && chdir(started_in_.c_str()) != 0)
      door_log("cannot go back to " + started_in_ + ": " + std::strerror(errno));
    in_folder_ = false;
  }

  void Read() {
    std::string data;
    if (connection_->read(&data)) Input(data);
  }

  // The caller's bytes: answers out, then keys.
  void Input(const std::string& data) {
    const std::string keys = reply_filter_.take(data, &replies_);
    if (reply_filter_.holding()) due_ms_ = now_ms() + kReplyRestMs;
    // The caller's terminal has shown everything up to the screen's report.
    if (replies_.cursor_reported) {
      replies_.cursor_reported = false;
      awaiting_report_ = false;
      lost_reports_ = 0;
    }
    Keys(keys);
  }

  // Code page 437 bytes reach the key reader as the characters they show.
  void Keys(const std::string& bytes) {
    if (bytes.empty()) return;
    std::string text;
    if (utf8_) {
      text = bytes;
    } else {
      for (unsigned char c : bytes) {
        if (c < 0x80)
          text += static_cast<char>(c);
        else
          append_utf8(cp437_to_unicode(c), &text);
      }
    }
    input_.take(text, this);
    if (input_.waiting()) due_ms_ = now_ms() + input_.wait_ms();
  }

  // What was kept back and waited for long enough is read as it is.
  void TakeHeldBack() {
    if (due_ms_ < 0 || now_ms() < due_ms_) return;
    due_ms_ = -1;
    if (reply_filter_.holding()) Keys(reply_filter_.flush());
    if (input_.waiting() && due_ms_ < 0) input_.give_up_waiting(this);
  }

  void key(const BiosKey& bios) override {
    CallerTyped();
    push_bios_key(bios);
  }
  void mouse(const terminal::MouseReport&) override {}
  void paste(const std::string& text) override {
    CallerTyped();
    type_text(text);
  }
  // A character beyond ASCII, in plain letters as the window types it.
  void text(const std::string& utf8) override {
    CallerTyped();
    type_input_text(utf8);
  }

  void CallerTyped() {
    last_key_ms_ = now_ms();
    if (idle_warned_) {
      idle_warned_ = false;
      SetNotice("");
    }
  }

  // ---- The limits -----------------------------------------------------------

  void CheckLimits() {
    const double now = now_ms();
    if (time_end_ms_ >= 0) {
      if (now >= time_end_ms_) EndCall("the caller's time is up", "Your time is up.");
      if (!time_warned_ && now >= time_end_ms_ - minute_ms_) {
        time_warned_ = true;
        door_log("one minute of the caller's time is left");
        SetNotice("One minute of your time is left: the form is kept if it ends.");
      }
    }
    const double idle_end = last_key_ms_ + idle_ms_;
    if (now >= idle_end) EndCall("no key for the idle limit", "No key for too long.");
    if (!idle_warned_ && now >= idle_end - std::min(minute_ms_, idle_ms_ / 2)) {
      idle_warned_ = true;
      door_log("the caller is idle; warned");
      SetNotice("No key for a while: the door ends in a minute unless you type.");
    }
  }

  void SetNotice(const std::string& text) {
    notice_ = text;
    notice_changed_ = true;
  }

  // The call ends without the caller's choosing: the form is kept, the
  // caller told why, the run ended.
  [[noreturn]] void EndCall(const std::string& why, const std::string& say) {
    door_log(why);
    Keep();
    SetNotice(say + " Your application is kept for your next call.");
    Flush(kFarewellFlushMs);
    Present();
    Flush(kFarewellFlushMs);
    exit_program(kExitNormal);
  }

  [[noreturn]] void HangUp(int sig) {
    door_log(sig == SIGTERM ? "terminated by the board (SIGTERM)" : "the caller hung up");
    Keep();
    exit_program(128 + sig);
  }

  void Keep() {
    std::string reason;
    if (!keep_unfinished_application(folder_, &reason))
      door_log("the unfinished application could not be kept: " + reason);
    else if (!unfinished_text().empty())
      door_log("the unfinished application is kept in " + folder_);
  }

  // ---- Presenting -----------------------------------------------------------

  // What the caller sees differs from the machine's screen: the text, a
  // notice, or a screen that could not go out while the link was busy.
  bool changed() override {
    if (skipped_ || notice_changed_ || video_mode() != mode_) return true;
    if (video_mode() == kModeGraphics) return false;  // frames bring their own
    return std::memcmp(last_cells_, console_cells(), sizeof last_cells_) != 0 ||
           last_cursor_column_ != cursor_column() || last_cursor_row_ != cursor_row();
  }

  // The newest screen goes out once the link has taken the last one; until
  // then it waits (a slow line drops frames, never queues them).
  void present() override {
    if (LinkBusy()) {
      skipped_ = true;
      return;
    }
    Present();
  }

  // Whether the last screen may still be on its way: bytes queued here or
  // in the system's buffer, or its cursor report not back yet. The report
  // comes only once the caller's terminal has shown all before it, through
  // every buffer of the board's and the line's, so it paces the screens to
  // the line whatever its speed. A report that does not come in time is
  // given up; a terminal that stops answering is no longer asked.
  bool LinkBusy() {
    if (connection_->busy()) return true;
    if (!awaiting_report_) return false;
    if (now_ms() - report_asked_ms_ < kReportWaitMs) return true;
    awaiting_report_ = false;
    if (++lost_reports_ >= kMaxLostReports) acks_ = false;
    return false;
  }

  // Encodes what the screen shows and sends it.
  void Present() {
    skipped_ = notice_changed_ = false;
    std::string out;
    if (whole_ || video_mode() != mode_) {
      // A cleared screen is blanks in the terminal's colours after a reset.
      out += "\x1b[0m\x1b[2J";
      shown_.reset(columns_, rows_);
      mode_ = video_mode();
      image_sent_ = whole_ = false;
    }
    CellScreen next;
    next.reset(columns_, rows_);
    int cursor_x = 0, cursor_y = rows_ - 1;
    if (mode_ == kModeGraphics && sixel_) {
      AppendSixel(&out);
    } else if (mode_ == kModeGraphics) {
      DrawGraphics(&next, &cursor_x, &cursor_y);
    } else {
      terminal::put_console(console_cells(), 0, 0, &next);
      std::memcpy(last_cells_, console_cells(), sizeof last_cells_);
      last_cursor_column_ = cursor_column();
      last_cursor_row_ = cursor_row();
      cursor_x = std::min(cursor_column() - 1, columns_ - 1);
      cursor_y = std::min(cursor_row() - 1, rows_ - 1);
    }
    if (!notice_.empty()) PutNotice(&next);
    terminal::append_changes(next, &shown_, &out, encoding_);
    terminal::append_move_to(cursor_x, cursor_y, &out);
    if (acks_) {
      out += kCursorQuestion;
      awaiting_report_ = true;
      report_asked_ms_ = now_ms();
    }
    connection_->send(out);
    connection_->write_some();
    bytes_sent_ += out.size();
  }

  void DrawGraphics(CellScreen* next, int* cursor_x, int* cursor_y) {
    const CellArea area{0, 0, columns_, rows_};
    compose_shown_picture(video_memory(), picture_);
    uint8_t colour_of[256];
    nearest_text_colours(dac_entries(), colour_of);
    put_half_blocks(picture_, colour_of, area, next);
    const std::vector<ScreenWord>& words = screen_words();
    terminal::put_words(words, picture_, dac_entries(), area, true, next);
    to_text_colours(next);
    // The cursor where the field being edited takes its next character.
    for (const ScreenWord& w : words) {
      if (w.kind != WordKind::kField) continue;
      *cursor_x = std::min(w.x * area.columns / kVgaWidth + w.cursor, columns_ - 1);
      *cursor_y = (2 * w.y + w.height) * area.rows / (2 * kVgaHeight);
    }
  }

  // The picture as a sixel image at the top left, 640 pixels wide (the
  // screen doubled) over every row but the last (an image that reaches the
  // last row scrolls the screen); sent only when the picture changed.
  void AppendSixel(std::string* out) {
    compose_shown_picture(video_memory(), picture_);
    if (image_sent_ && std::memcmp(picture_, sent_picture_, sizeof picture_) == 0 &&
        std::memcmp(dac_entries(), sent_dac_, sizeof sent_dac_) == 0)
      return;
    const int height = std::min(kSixelHeight, (rows_ - 1) * kSixelRowPixels);
    terminal::append_move_to(0, 0, out);
    terminal::append_sixel_image(picture_, dac_entries(), kSixelWidth, height, 0, height, out);
    std::memcpy(sent_picture_, picture_, sizeof sent_picture_);
    std::memcpy(sent_dac_, dac_entries(), sizeof sent_dac_);
    image_sent_ = true;
  }

  void PutNotice(CellScreen* next) {
    const int row = rows_ - 1;
    for (int column = 0; column < columns_; ++column) {
      const size_t i = static_cast<size_t>(column);
      const char c = i < notice_.size() ? notice_[i] : ' ';
      next->at(column, row) = TermCell{static_cast<uint32_t>(static_cast<unsigned char>(c)),
                                       {terminal::Colour::kText, kNoticeFg},
                                       {terminal::Colour::kText, kNoticeBg},
                                       false};
    }
  }

  // Writes what is queued, for up to ms, while the caller is there.
  void Flush(int ms) {
    const double end = now_ms() + ms;
    while (connection_->pending() > 0 && !connection_->gone() && now_ms() < end) {
      struct pollfd out {
        connection_->output_fd(), POLLOUT, 0
      };
      ::poll(&out, 1, 50);
      connection_->write_some();
      if (g_hang_up_signal != 0) break;
    }
  }

  std::unique_ptr<Connection> connection_;
  terminal::TerminalInput input_;
  ReplyFilter reply_filter_;
  CallerReplies replies_;
  std::string folder_;
  bool utf8_ = false;
  bool sixel_ = false;
  bool acks_ = false;             // each screen ends with a cursor report question
  bool awaiting_report_ = false;  // the last screen's report has not come back
  double report_asked_ms_ = 0;
  int lost_reports_ = 0;  // reports given up on, in a row
  terminal::CellEncoding encoding_;
  double minute_ms_, idle_ms_;
  double time_end_ms_ = -1;  // when the caller's time is up (-1: unlimited)
  double last_key_ms_ = 0;
  bool time_warned_ = false, idle_warned_ = false;
  std::string notice_;  // the line on the last row ("": none)
  bool notice_changed_ = false;
  int columns_ = kDefaultColumns, rows_ = kDefaultRows;
  double due_ms_ = -1;    // when what is kept back is read as it is
  bool skipped_ = false;  // a screen waited for the link
  bool whole_ = true;     // the next screen goes out from a cleared one
  int mode_ = -1;
  CellScreen shown_;
  Cell last_cells_[kConsoleRows * kConsoleColumns] = {};
  int last_cursor_column_ = 0, last_cursor_row_ = 0;
  uint8_t picture_[kVgaBytes] = {};
  // The picture and colours of the last sixel image sent.
  uint8_t sent_picture_[kVgaBytes] = {};
  DacEntry sent_dac_[256] = {};
  bool image_sent_ = false;
  size_t bytes_sent_ = 0;
  bool in_folder_ = false;  // the run works in the caller's folder
  std::string started_in_;  // the folder the run started in
};

// The caller's connection as the drop file names it; null with the reason
// logged.
std::unique_ptr<Connection> OpenConnection(const DropFile& drop) {
  if (drop.link == Link::kSerial) {
    door_log(
        "the drop file names a serial port (comm type 1): this door talks over standard "
        "I/O or a telnet socket only");
    return nullptr;
  }
  if (drop.link == Link::kSocket) {
    std::string reason;
    auto socket = Connection::socket(drop.handle, &reason);
    if (socket != nullptr) return socket;
    door_log(reason + "; the caller is on standard input and output");
  }
  return Connection::standard_io();
}

bool InstallHangUpSignals() {
  if (g_wake[0] < 0) {
    if (pipe(g_wake) != 0) return false;
    for (int fd : g_wake) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    for (int fd : g_wake) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  struct sigaction action {};
  action.sa_handler = &OnHangUp;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGHUP, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

std::unique_ptr<FrontEnd> MakeDoor(const RunSettings& settings, FrontEndStart start) {
  const DoorSettings door = door_settings(settings);
  DropFile drop;
  std::string error;
  const bool read = read_drop_file(door.drop_file, &drop, &error);
  const std::string log = !door.log_file.empty()
                              ? door.log_file
                              : default_log_path(door.drop_file, read ? drop.node : 1);
  std::string reason;
  // No log: the messages stay with standard error, the one place left.
  if (!open_door_log(log, &reason)) {
    std::string line = reason + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
  }
  set_door_log_node(read ? drop.node : 0);
  if (!read) {
    door_log(shown_name(door.drop_file) + ": " + error);
    return nullptr;
  }
  door_log("a call for " + shown_name(drop.alias) + " (user " + std::to_string(drop.user_number) +
           ") from " + drop_format_name(drop.format) +
           (drop.minutes_left == kUnlimitedMinutes
                ? ", no time limit"
                : ", " + std::to_string(drop.minutes_left) + " minutes left"));
  std::string folder = caller_folder(door.inbox, drop);
  if (!make_caller_folder(folder, &reason)) {
    door_log(reason);
    return nullptr;
  }
  // Named from the root: the run works inside it.
  std::error_code absolute_error;
  folder = std::filesystem::absolute(folder, absolute_error).lexically_normal().string();
  // The form is kept in the caller's folder (keep_unfinished.h), never in
  // the state folder of the board's user, which every caller shares.
  kept_form_configure(false);
  std::unique_ptr<Connection> connection = OpenConnection(drop);
  if (connection == nullptr) return nullptr;
  if (!InstallHangUpSignals()) {
    door_log(std::string("cannot watch for a hang-up: ") + std::strerror(errno));
    return nullptr;
  }
  if (!connection->take(&reason)) {
    door_log(reason);
    return nullptr;
  }
  g_connection = connection.get();
  add_termination_cleanup(&RestoreConnection, CleanupKind::kRestoreHost);
  CallerTerminal said = AskCaller(connection.get());
  // Where nothing answered, DOOR.SYS may still say the caller's rows.
  if (said.columns == 0 && drop.rows > 0) {
    said.columns = kDefaultColumns;
    said.rows = drop.rows;
  }
  if (!drop.ansi) door_log("the drop file says the caller has no ANSI; the door sends it anyway");
  auto front = std::make_unique<DoorFrontEnd>(std::move(connection), said, door, folder,
                                              drop.minutes_left, std::move(start));
  door_log("the caller's terminal: " + std::to_string(front->columns()) + " x " +
           std::to_string(front->rows()) + (said.features ? ", answers CSI < c" : "") +
           (said.sixel ? ", sixel" : ""));
  if (!front->ok()) {
    door_log("cannot read keys");
    return nullptr;
  }
  return front;
}

const FrontEndRegistration kRegistration({"door", &MakeDoor});

}  // namespace
}  // namespace dos::door
