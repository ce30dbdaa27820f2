// The terminal front end's parts that need no terminal: cells and the bytes
// that change them, where the picture goes, the terminal's answers to the
// start-up questions, keys, and the picture encoder. The front end
// (terminal_front_end.cpp) puts them together; its tests use them directly.
#pragma once
#include <termkey.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/bios_keys.h"
#include "dos/console.h"
#include "dos/screen_words.h"
#include "dos/terminal/encoders.h"
#include "dos/terminal/symbol_picture.h"
#include "dos/vga.h"

namespace dos::terminal {

// ---- Cells on the terminal ------------------------------------------------

// The screen of a terminal too small for the picture: one line saying what
// it lacks (columns, rows or both) of need_columns x need_rows.
void put_too_small_notice(int need_columns, int need_rows, CellScreen* screen);

// ---- Where the picture goes -----------------------------------------------

// The 4:3 area, centred, for the graphics screen on a terminal of columns x
// rows whose cells are cell_w x cell_h pixels. With reserve_bottom_row the
// last row stays free: an image that touches it scrolls the screen.
CellArea picture_cells(int columns, int rows, int cell_w, int cell_h, bool reserve_bottom_row);

// The 80 x 25 console, centred (clipped at the top left when it does not fit).
CellArea console_cells_area(int columns, int rows);

// The mouse driver's units (x 0..639, y 0..199, clamped) for a cell (from 0)
// of an area that shows the whole screen.
void driver_units_at_cell(const CellArea& area, int column, int row, int* x, int* y);

// ---- What the terminal can show -------------------------------------------

enum class Graphics { kSymbols, kSixel, kKitty };

// "sixel", "kitty", "symbols" (false for another name).
bool parse_graphics_name(const std::string& name, Graphics* graphics);
const char* graphics_name(Graphics graphics);

// What the terminal answered to the start-up questions: the kitty graphics
// query, the cell size in pixels (CSI 16 t) and the primary device attributes
// (DA1, asked last, so its answer ends the answers).
struct TerminalReplies {
  bool attributes = false;  // DA1 answered
  bool sixel = false;       // DA1 lists sixel graphics (4)
  bool kitty = false;       // the kitty query was answered OK
  int cell_w = 0, cell_h = 0;
  int colour_registers = 0;  // sixel colour registers the terminal now has (0: not told)
  bool tmux = false;         // DA2 answered as tmux
  // DECRQM's answer for xterm's mode 1070 (private sixel colour registers
  // for each image): 1 set, 2 reset, 3 and 4 for good; 0 not told.
  int private_registers_mode = 0;
  std::string other;  // bytes that answer nothing (keys typed meanwhile)
};
// The questions, written once at start-up.
extern const char kStartupQuestions[];
// Reads the answers in bytes (all that arrived so far).
TerminalReplies parse_replies(const std::string& bytes);
// The cell size to make pictures for, from what the terminal told (its
// answer, or its size in pixels): one no screen has (zero, or beyond 64 x
// 128 pixels) gives way to the default, 10 x 20, and the cells shrink
// alike until the whole terminal is at most 8192 pixels a side.
void bound_cell_size(int columns, int rows, int* cell_w, int* cell_h);
// The best the answers allow: kitty, then sixel, then symbols.
Graphics choose_graphics(const TerminalReplies& replies);
// Symbols in 24-bit colour when COLORTERM says so, else in 256 colours.
bool truecolor_terminal(const char* colorterm);

// ---- The picture ----------------------------------------------------------

// Mode-13h video memory through the DAC as 320 x 200 RGBA pixels.
void graphics_rgba(const uint8_t* memory, const DacEntry* dac, uint8_t* rgba);

// A rectangle of an image's pixels, from 0.
struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The colour registers of a sixel terminal, for the images sent to it: with
// private registers each image defines every register it uses; with shared
// ones the terminal's registers are remembered (the colour each holds, and
// the PC colour it shows), so that an image defines only those it needs
// anew. A register stays bound to its PC colour while pixels drawn in it
// may be seen (a terminal may draw old pixels again through the register),
// until an image that covers them all lets the numbers be given anew.
class SixelRegisters {
 public:
  explicit SixelRegisters(bool shared = false) : shared_(shared) { forget(); }
  bool shared() const { return shared_; }
  // Nothing is known of the terminal's registers (it was cleared, or given
  // back and taken again).
  void forget();
  // The next image covers every pixel drawn before: numbers are free.
  void renumber() { renumber_ = true; }
  // The register of each PC colour an image chooses (choices: how often
  // each is chosen; the commonest get the shortest numbers) into
  // register_of, and the definitions the terminal needs first.
  void assign(const long* choices, const DacEntry* dac, int* register_of, std::string* out);

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;
  bool shared_;
  bool renumber_ = true;
  int16_t register_of_[256];  // a PC colour's register (-1: none)
  int16_t colour_in_[256];    // the PC colour a register is bound to (-1: free)
  uint32_t holds_[256];       // what a register holds, as the percentages sent
};

// The part of that image inside part, to be written with the cursor at its
// top left.
void append_sixel_part(const uint8_t* memory, const DacEntry* dac, int width, int height,
                       const PixelRect& part, std::string* out);
// The same over a picture that shows the video memory shown (through the
// same DAC): the pixels that did not change may be left undrawn.
// With registers, the images of the run share the terminal's registers.
void append_sixel_change(const uint8_t* memory, const uint8_t* shown, const DacEntry* dac,
                         int width, int height, const PixelRect& part, std::string* out,
                         SixelRegisters* registers = nullptr);
// A kitty image's number (0: none given) and its place in the stack of
// images (higher on top).
struct KittyPlacement {
  int id = 0, z = 0;
};
// How hard zlib packs a kitty image, chosen by measure (BM_KittyLevel): a
// whole frame of the form at 120 x 40 is 1.05 times the bytes of the same
// pixels as libpng's level-9 PNG and encodes in 2.5 ms of the 14.3 a refresh
// has; level 1 made 1.85 times the bytes, levels above 6 gain under 1 % for
// twice the time and more.
inline constexpr int kKittyZlibLevel = 6;
// A kitty image of the screen over columns x rows cells of area_width x
// area_height pixels, at those pixels (nearest PC pixel), as an indexed PNG.
// scratch keeps its memory between frames. False if it cannot be made.
bool append_kitty_image(const uint8_t* memory, const DacEntry* dac, int columns, int rows,
                        int area_width, int area_height, std::vector<uint8_t>* scratch,
                        std::string* out, int zlib_level = kKittyZlibLevel);
// The part of a width x height picture inside part, shown over columns x
// rows cells from the cursor.
bool append_kitty_part(const uint8_t* memory, const DacEntry* dac, int width, int height,
                       const PixelRect& part, int columns, int rows,
                       const KittyPlacement& placement, std::vector<uint8_t>* scratch,
                       std::string* out, int zlib_level = kKittyZlibLevel);

// ---- Past a terminal multiplexer ------------------------------------------

// Appends inner wrapped for tmux's passthrough (DCS tmux; ... ST, every ESC
// of inner doubled), which tmux hands to the terminal outside it.
void append_tmux_passthrough(const std::string& inner, std::string* out);

// The multiplexer the program runs in and whether images get past it.
struct Multiplexer {
  enum Kind { kNone, kTmux, kScreen };
  Kind kind = kNone;
  bool passthrough = false;                       // images may be wrapped for the outer terminal
  int pane_left = 0, pane_top = 0;                // where the pane sits in the outer terminal
  bool outer_sixel = false, outer_kitty = false;  // what tmux knows the outer terminal shows
  bool passthrough_unknown =
      false;        // tmux cannot be asked (an images kind given lets them through)
  std::string why;  // one line when images cannot (or may not) get past
};
// Reads tmux's answer to the question kTmuxQuestion (one line: passthrough,
// pane left, pane top, client features, client terminal name, client
// terminal type).
extern const char kTmuxQuestion[];
Multiplexer parse_tmux_answer(const std::string& answer);
// The multiplexer seen from the environment (TMUX, STY) and, inside tmux,
// the answer to the question (ask returns it; "" when tmux cannot be asked);
// or a tmux that answered the device attributes as tmux where no TMUX says
// so (reached over SSH from inside it: it cannot be asked, passthrough_unknown).
Multiplexer find_multiplexer(const char* tmux_env, const char* sty_env, bool answered_as_tmux,
                             std::string (*ask)());
// Whether the terminal outside tmux is to be asked through the passthrough
// (tmux allows it, or may: it cannot be asked) because tmux does not know
// what it shows; its answers come back through tmux.
bool outer_terminal_to_ask(const Multiplexer& multiplexer);
// The start-up questions wrapped for tmux's passthrough.
std::string outer_terminal_questions();
// What the outer terminal's answers (parse_replies) tell: where it answered,
// the passthrough is on and what it shows is known; nothing where it did not.
void take_outer_answers(const TerminalReplies& outer, Multiplexer* multiplexer);
// The best the terminal outside tmux shows, as tmux knows it: kitty, sixel,
// then symbols.
Graphics graphics_past(const Multiplexer& multiplexer);
// The graphics of the run: the kind asked for (forced) or the best the
// terminal's answers allow, past the multiplexer; symbols where images
// cannot get past, with why set to the line that says so where following it
// would give pictures (images were asked for, or tmux knows the terminal
// outside shows them), and where images might have got past but the outer
// terminal is not known.
Graphics graphics_for_run(Graphics asked, bool forced, const TerminalReplies& replies,
                          Multiplexer* multiplexer, std::string* why);
// Whether a terminal's sixel images share their colour registers, so that
// one defined in an image holds in the next: xterm's mode 1070 (each image
// has registers of its own while it is set), as DECRQM tells it. Where it
// is set and may be reset, the run resets it (kSixelShareRegisters) and
// sets it again when it gives the terminal back. Past a multiplexer the
// answer is not the outer terminal's: private.
enum class RegisterSharing { kPrivate, kShared, kMadeShared };
RegisterSharing register_sharing(const TerminalReplies& replies, const Multiplexer& multiplexer);
extern const char kSixelShareRegisters[];
// What the graphics leave to undo when the terminal is given back, the
// cursor's own shape too (static text).
const char* graphics_undo(Graphics graphics, const Multiplexer& multiplexer,
                          RegisterSharing sharing = RegisterSharing::kPrivate);
// Asks the tmux server of this pane (tmux display-message), within a second:
// its first line, 4096 bytes at most.
std::string ask_tmux();

// ---- Bringing an image up to date -----------------------------------------

// What a sixel or kitty terminal shows of the picture, and the images that
// bring it up to date: the cell rectangles that changed since the last
// frame, each a small image over its cells; the whole picture after the
// screen was cleared, when the colours changed, or when most of it changed.
class ImageUpdates {
 public:
  ImageUpdates(Graphics graphics, const Multiplexer& multiplexer,
               RegisterSharing sharing = RegisterSharing::kPrivate)
      : graphics_(graphics),
        multiplexer_(multiplexer),
        sharing_(sharing),
        registers_(sharing != RegisterSharing::kPrivate) {}
  // The terminal shows none of the picture (its screen was cleared, or it
  // was given back and taken again).
  void forget() { shown_ = registers_shared_ = false, registers_.forget(); }
  // Appends what brings the area (cells of cell_w x cell_h pixels) to video
  // memory through the DAC.
  void append(const uint8_t* memory, const DacEntry* dac, const CellArea& area, int cell_w,
              int cell_h, std::string* out);

 private:
  void AppendWhole(const uint8_t* memory, const DacEntry* dac, std::string* out);
  void AppendPart(const uint8_t* memory, const DacEntry* dac, const CellArea& cells,
                  std::string* out);
  std::vector<CellArea> ChangedCells(const uint8_t* memory) const;
  void Send(const CellArea& cells, const std::string& image, std::string* out) const;

  Graphics graphics_;
  Multiplexer multiplexer_;
  RegisterSharing sharing_;
  SixelRegisters registers_;
  bool registers_shared_ = false;  // kSixelShareRegisters sent since taken
  bool shown_ = false;
  CellArea area_;
  int cell_w_ = 1, cell_h_ = 1;
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(kVgaBytes);
  DacEntry dac_[256] = {};
  std::vector<uint8_t> scratch_;
  // Kitty's small images still on the screen (their number and cells; the
  // area's own, whole, is number 1) and the next number and stack place.
  struct Shown {
    int id;
    CellArea cells;
  };
  std::vector<Shown> parts_;
  int next_id_ = 2, next_z_ = 1;
};

// Turns the graphics screen into what the terminal shows: symbols through
// libchafa, sixel and kitty images of our own.
class PictureEncoder {
 public:
  PictureEncoder(Graphics graphics, bool truecolor);
  ~PictureEncoder();
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;

  Graphics graphics() const { return graphics_; }
  void set_graphics(Graphics graphics) { graphics_ = graphics; }
  bool truecolor() const { return truecolor_; }
  // Symbols: draws the 320 x 200 RGBA picture into the area's cells.
  void draw_symbols(const uint8_t* rgba, const CellArea& area, CellScreen* screen);
  // Sixel or kitty: appends the image of video memory through the DAC for
  // the area, cells of cell_w x cell_h pixels, to be written with the cursor
  // at the area's top left.
  void append_image(const uint8_t* memory, const DacEntry* dac, const CellArea& area, int cell_w,
                    int cell_h, std::string* out);
  // The same for the rows first_row .. first_row + rows - 1 of the area
  // only, to be written with the cursor at the first of them (sixel; kitty
  // sends the whole area).
  void append_image_rows(const uint8_t* memory, const DacEntry* dac, const CellArea& area,
                         int cell_w, int cell_h, int first_row, int rows, std::string* out);

 private:
  // The symbols converter, made at the first picture drawn in symbols.
  SymbolPicture& Symbols();
  Graphics graphics_;
  bool truecolor_;
  std::unique_ptr<SymbolPicture> symbols_;
  std::vector<uint8_t> scratch_;  // the kitty image's pixels and their compressed form
};

}  // namespace dos::terminal
