// The terminal's writer thread: what the monitor shows at one moment (a
// snapshot) is handed to it, and it encodes it and writes it to the
// terminal. A snapshot not yet taken when the next one comes is replaced, so
// a slow terminal or link drops frames rather than queueing them, and the
// program keeps its pace: the newest frame is the one shown.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dos/console.h"
#include "dos/screen_words.h"
#include "dos/terminal/terminal_parts.h"
#include "dos/vga.h"

namespace dos::terminal {

// A cell's shape when the terminal does not tell its pixels.
inline constexpr int kDefaultCellWidth = 10, kDefaultCellHeight = 20;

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

// The terminal's size in cells and its cells' size in pixels, as standard
// output's terminal tells them (80 x 25 when it does not).
void read_terminal_size(Snapshot* s);

// The writer thread and what it knows the terminal shows.
class Presenter {
 public:
  // Text only until configure() tells how pictures are sent.
  explicit Presenter(bool truecolor);
  ~Presenter() { Stop(); }
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Hands over what to show; one not yet taken is dropped.
  void Post(const Snapshot& s);
  // Lets the frame being written finish; what was not taken is not shown.
  void Stop();
  // How pictures are sent, from the next snapshot taken on (the first
  // picture is handed over after it).
  void configure(Graphics graphics, const Multiplexer& multiplexer, RegisterSharing sharing);

  Graphics graphics() const { return graphics_; }
  // Where the snapshot's console or picture goes on the terminal.
  CellArea area(const Snapshot& s) const;

 private:
  void Run();
  // The bytes that bring the terminal from what it shows to s.
  void Render(const Snapshot& s, std::string* out);
  void RenderCursor(const Snapshot& s, const CellArea& where, bool cursor, std::string* out);
  TermCell Margin() const;
  void Write(const std::string& bytes);

  struct Configuration {
    Graphics graphics;
    Multiplexer multiplexer;
    RegisterSharing sharing;
  };
  void TakeConfiguration(const Configuration& c);

  std::atomic<Graphics> graphics_{Graphics::kSymbols};
  PictureEncoder encoder_;
  std::optional<ImageUpdates> updates_;  // sixel and kitty, once configured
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
  std::unique_ptr<Snapshot> pending_ = std::make_unique<Snapshot>(),
                            work_ = std::make_unique<Snapshot>();
  bool has_pending_ = false;
  std::optional<Configuration> configuration_;  // not yet taken by the writer
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dos::terminal
