// The terminal's writer thread.
#include "dos/terminal/presenter.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/terminal/tty.h"

namespace dos::terminal {
namespace {

// Black in the 256-colour palette's colour cube, which themes leave alone
// (unlike the 16 colours' black).
constexpr uint32_t kIndexedBlack = 16;

// The PC's cursor: a blinking underline (DECSCUSR; the terminal's own shape
// comes back with the graphics' undoing).
constexpr char kUnderlineCursor[] = "\x1b[3 q";

}  // namespace

void read_terminal_size(Snapshot* s) {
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
  bound_terminal_size(&s->columns, &s->rows);
}

Presenter::Presenter(bool truecolor) : encoder_(Graphics::kSymbols, truecolor) {
  thread_ = std::thread([this] { Run(); });
}

void Presenter::Post(const Snapshot& s) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool redraw = pending_->redraw && has_pending_;
  *pending_ = s;
  pending_->redraw = pending_->redraw || redraw;
  has_pending_ = true;
  wake_.notify_one();
}

void Presenter::configure(Graphics graphics, const Multiplexer& multiplexer,
                          RegisterSharing sharing) {
  std::lock_guard<std::mutex> lock(mutex_);
  configuration_ = Configuration{graphics, multiplexer, sharing};
  graphics_ = graphics;
}

void Presenter::TakeConfiguration(const Configuration& c) {
  encoder_.set_graphics(c.graphics);
  updates_.emplace(c.graphics, c.multiplexer, c.sharing);
}

void Presenter::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

CellArea Presenter::area(const Snapshot& s) const {
  if (s.mode != kModeGraphics) return console_cells_area(s.columns, s.rows);
  return picture_cells(s.columns, s.rows, s.cell_w, s.cell_h, graphics() != Graphics::kSymbols);
}

void Presenter::Run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || has_pending_; });
      if (stopping_) return;
      std::swap(work_, pending_);  // the pointers: a snapshot is 70 KB
      has_pending_ = false;
      if (configuration_) {
        TakeConfiguration(*configuration_);
        configuration_.reset();
      }
    }
    std::string bytes;
    Render(*work_, &bytes);
    Write(bytes);
  }
}

void Presenter::Render(const Snapshot& s, std::string* out) {
  if (s.redraw || s.mode != mode_ || s.columns != screen_.columns || s.rows != screen_.rows) {
    *out += "\x1b[0m\x1b[2J";
    shown_.reset(0, 0);
    if (updates_) updates_->forget();
    mode_ = s.mode;
  }
  screen_.reset(s.columns, s.rows, Margin());
  const CellArea where = area(s);
  bool cursor = false;
  if (s.mode == kModeGraphics) {
    if (graphics() == Graphics::kSymbols) {
      // Made at the first picture: a text screen has no use for it.
      rgba_.resize(static_cast<size_t>(kVgaBytes) * 4);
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
      if (updates_) updates_->append(s.memory, s.dac, where, s.cell_w, s.cell_h, out);
    }
  } else if (const int rows = console_rows_in_use(s.cells, s.cursor_row);
             s.columns < kConsoleColumns || s.rows < rows) {
    put_too_small_notice(kConsoleColumns, rows, &screen_);
    append_changes(screen_, &shown_, out);
  } else {
    put_console(s.cells, where.left, where.top, &screen_);
    append_changes(screen_, &shown_, out);
    cursor = true;
  }
  RenderCursor(s, where, cursor, out);
}

// The BIOS cursor where it is in text mode; none over pictures.
void Presenter::RenderCursor(const Snapshot& s, const CellArea& where, bool cursor,
                             std::string* out) {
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
TermCell Presenter::Margin() const {
  TermCell cell;
  cell.bg =
      encoder_.truecolor() ? Colour{Colour::kRgb, 0} : Colour{Colour::kIndexed, kIndexedBlack};
  return cell;
}

void Presenter::Write(const std::string& bytes) {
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

}  // namespace dos::terminal
