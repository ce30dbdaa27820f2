// The window front end: one SDL2 window that is the PC's monitor and keyboard.
//
// The picture goes through two steps each time it is shown: the PC's screen
// (720 x 400 text or 320 x 200 graphics) is streamed into its own texture,
// scaled by whole multiples without filtering into a render target, and that
// target is scaled smoothly into the letter-boxed 4:3 area. Pixels stay sharp
// at any size and the picture keeps the monitor's shape.
//
// Time is real: the real-time core (dos/screen/real_time.h) paces the shown
// frames, on the display's vertical blank when it tells its rate
// (pacing.h), and answers the program's waits, sleeping until the cursor's
// next blink or an event; this file gives it SDL's events and presents.
//
// When the run ends in text mode the last screen stays, as the PC's did
// when the program returned to DOS, until a key or the window's close
// (--close-at-end: at once).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dos/exit.h"
#include "dos/system/data_files.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/paste.h"
#include "dos/host/window_icon.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/platform/platform.h"
#include "dos/screen/real_time.h"
#include "dos/system/report.h"
#include "dos/screen/shown_screen.h"
#include "dos/sdl/desktop.h"
#include "dos/sdl/pacing.h"
#include "dos/sdl/window.h"
#include "dos/sdl/window_capture.h"
#include "dos/sdl/window_parts.h"
#include "dos/sdl/window_renderer.h"
#include "dos/shown_picture.h"
#include "dos/system/termination.h"
#include "dos/transcript.h"

namespace dos {
namespace {

// The console font when --font is not given: Debian's; a build that ships
// its own (the Windows zip) names it, a file of the data directory.
std::string DefaultFontPath() {
#ifdef ZENTAR_BUILD_FONT
  return data_dir() + "/" ZENTAR_BUILD_FONT;
#else
  return kDefaultFontPath;
#endif
}

// Without a font file beside it (and none asked for), the one the program
// carries (zentar.exe alone). Called just after the file was looked for.
bool BuiltInFont(const WindowSettings& options, ConsoleFont* font) {
#ifdef ZENTAR_BUILD_FONT
  if (errno != ENOENT) return false;  // a file that is there but bad is said to be bad
  std::string error;
  return options.font_path.empty() && load_built_in_console_font(ZENTAR_BUILD_FONT, font, &error);
#else
  (void)options, (void)font;
  return false;
#endif
}

constexpr const char* kDefaultTitle = "ZENTAR-NET Application";
// The window's size at --scale 1; the default start size is twice that.
constexpr int kBaseWidth = 320, kBaseHeight = 240, kDefaultScale = 2;
using mouse::kLeftButton;
using mouse::kRightButton;
using mouse::kUnitsAcross;
using mouse::kUnitsDown;

// A texture and its size.
struct Texture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
};

// Everything the open window holds.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  Texture text_screen, graphics_screen;  // streaming, one per source size
  Texture text_target, graphics_target;  // the whole-multiple upscale of each
  int max_texture_w = 0, max_texture_h = 0;
  bool software = false;   // SDL's software renderer: the picture is scaled here
  PictureScaling scaling;  // its plan for the present sizes
  ConsoleFont font;
  std::vector<uint32_t> pixels;  // the source picture being streamed
  bool integer_scaling = false;
  const RefreshClock* clock = nullptr;  // the real-time core's, once the front end is made
  bool dirty = true;                    // the host asks for a redraw
  bool drop_text = false;               // the text of a key press the table already gave
  bool print_screen_down = false;       // PrintScreen's press was seen (its release is due)
  bool host_cursor_hidden = false;
  bool fullscreen = false;
  bool keep_last_screen = true;   // the run's last text screen stays until a key
  bool ended_by_window = false;   // the run ends because the window closed or Ctrl+C
  bool own_fullscreen = false;    // full screen by covering the display (no window manager)
  SDL_Rect windowed{0, 0, 0, 0};  // the window's place before it covered the display
  std::string screenshot_dir;     // screenshots and captures; "" the current directory
  WindowCapture capture;
  std::vector<uint8_t> graphics_picture = std::vector<uint8_t>(kVgaBytes);  // as last composed
  ShownScreen shown;  // what was last presented, to redraw only when something changed
};

// The one window of the run.
Window* g_window = nullptr;
void (*g_present_hook)() = nullptr;

// The run's clock; 0 before the front end is made (a window that failed
// to open is closed before there is one).
double NowMs(const Window& w) { return w.clock != nullptr ? w.clock->now_ms() : 0; }

bool GraphicsMode() { return video_mode() == kModeGraphics; }

TextLook CurrentLook(const Window& w) { return w.clock->look_now(); }

void ShowHostCursor(Window& w, bool show) {
  if (w.host_cursor_hidden == !show) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  w.host_cursor_hidden = !show;
}

void DestroyTexture(Texture* t) {
  if (t->texture != nullptr) SDL_DestroyTexture(t->texture);
  *t = Texture{};
}

bool CreateTexture(Window& w, Texture* t, int access, int width, int height, SDL_ScaleMode mode) {
  t->texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (t->texture == nullptr) return false;
  SDL_SetTextureScaleMode(t->texture, mode);
  t->w = width;
  t->h = height;
  return true;
}

// The upscale target of this size, made again only when the size changes;
// null when the renderer cannot draw into textures.
SDL_Texture* Target(Window& w, Texture* t, int width, int height) {
  if (t->texture != nullptr && t->w == width && t->h == height) return t->texture;
  DestroyTexture(t);
  if (!CreateTexture(w, t, SDL_TEXTUREACCESS_TARGET, width, height, SDL_ScaleModeLinear))
    return nullptr;
  return t->texture;
}

PictureArea AreaNow(Window& w, int* output_w = nullptr, int* output_h = nullptr) {
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
  if (output_w != nullptr) *output_w = ow;
  if (output_h != nullptr) *output_h = oh;
  return GraphicsMode() ? picture_area(ow, oh, kVgaWidth, kVgaHeight, w.integer_scaling)
                        : picture_area(ow, oh, kTextWidth, kTextHeight, w.integer_scaling);
}

// The driver's pointer over the text screen, in mode-13h pixels (in mode
// 13h it is part of the shown picture).
void DrawPointer(Window& w, const PictureArea& area) {
  SDL_Rect outline[kPointerWidth * kPointerHeight], fill[kPointerWidth * kPointerHeight];
  int outlines = 0, fills = 0;
  const int px = area.x + mouse_x() * area.w / kUnitsAcross;
  const int py = area.y + mouse_y() * area.h / kUnitsDown;
  for (int r = 0; r < kPointerHeight; ++r) {
    for (int c = 0; c < kPointerWidth; ++c) {
      const char dot = kPointerShape[r][c];
      if (dot == '.') continue;
      const int x0 = px + c * area.w / kVgaWidth, x1 = px + (c + 1) * area.w / kVgaWidth;
      const int y0 = py + r * area.h / kVgaHeight, y1 = py + (r + 1) * area.h / kVgaHeight;
      const SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
      if (dot == '#')
        outline[outlines++] = rect;
      else
        fill[fills++] = rect;
    }
  }
  const SDL_Rect clip{area.x, area.y, area.w, area.h};
  SDL_RenderSetClipRect(w.renderer, &clip);
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderFillRects(w.renderer, outline, outlines);
  SDL_SetRenderDrawColor(w.renderer, 255, 255, 255, 255);
  SDL_RenderFillRects(w.renderer, fill, fills);
  SDL_RenderSetClipRect(w.renderer, nullptr);
}

// Draws what the monitor shows now into the renderer, without presenting.
void Compose(Window& w) {
  const bool graphics = GraphicsMode();
  ShownScreen& s = w.shown;
  s.take(CurrentLook(w));
  Texture* source;
  Texture* target;
  if (graphics) {
    compose_shown_picture(video_memory(), w.graphics_picture.data());
    draw_graphics_screen(w.graphics_picture.data(), s.dac, w.pixels.data());
    source = &w.graphics_screen;
    target = &w.graphics_target;
  } else {
    draw_text_screen(s.cells, w.font, s.look, w.pixels.data());
    source = &w.text_screen;
    target = &w.text_target;
  }
  const PictureArea area = AreaNow(w);
  const int scale_x = std::max(1, std::min(area.scale_x, w.max_texture_w / source->w));
  const int scale_y = std::max(1, std::min(area.scale_y, w.max_texture_h / source->h));
  if (w.software &&
      scale_into_window_surface(w.window, w.renderer, &w.scaling, w.pixels.data(), source->w,
                                source->h, scale_x, scale_y, {area.x, area.y, area.w, area.h})) {
    if (s.pointer && !graphics) DrawPointer(w, area);
    ShowHostCursor(w, !s.pointer);
    return;
  }
  SDL_UpdateTexture(source->texture, nullptr, w.pixels.data(), source->w * 4);
  SDL_Texture* upscaled = Target(w, target, source->w * scale_x, source->h * scale_y);
  if (upscaled != nullptr) {
    SDL_SetRenderTarget(w.renderer, upscaled);
    SDL_RenderCopy(w.renderer, source->texture, nullptr, nullptr);
    SDL_SetRenderTarget(w.renderer, nullptr);
  }
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  const SDL_Rect rect{area.x, area.y, area.w, area.h};
  SDL_RenderCopy(w.renderer, upscaled != nullptr ? upscaled : source->texture, nullptr, &rect);
  if (s.pointer && !graphics) DrawPointer(w, area);
  ShowHostCursor(w, !s.pointer);
}

void Present(Window& w) {
  Compose(w);
  SDL_RenderPresent(w.renderer);
  if (w.capture.recording())
    w.capture.add_screen(w.shown, w.graphics_picture.data(), w.pixels.data(), NowMs(w));
  w.dirty = false;
  if (g_present_hook != nullptr) g_present_hook();
}

// Whether the screen differs from what was last presented.
bool Changed(Window& w) { return w.dirty || w.shown.differs(CurrentLook(w)); }

void SaveScreenshot(Window& w) { save_screenshot(w.screenshot_dir, w.font, CurrentLook(w)); }

// Full screen through the window manager, or without one by covering the
// display with a borderless window (and back to the window's old place).
// Either way the drawable really has the size the picture is laid out for.
void SetFullscreen(Window& w, bool on) {
  if (on == w.fullscreen) return;
  if (on) {
    w.own_fullscreen = !desktop_has_window_manager(w.window);
    if (w.own_fullscreen) {
      SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
      SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
      SDL_Rect display{0, 0, 0, 0};
      const int index = std::max(0, SDL_GetWindowDisplayIndex(w.window));
      if (SDL_GetDisplayBounds(index, &display) != 0) return;
      SDL_SetWindowBordered(w.window, SDL_FALSE);
      SDL_SetWindowPosition(w.window, display.x, display.y);
      SDL_SetWindowSize(w.window, display.w, display.h);
      SDL_RaiseWindow(w.window);
    } else {
      SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  } else if (w.own_fullscreen) {
    SDL_SetWindowBordered(w.window, SDL_TRUE);
    SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
    SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
    w.own_fullscreen = false;
  } else {
    SDL_SetWindowFullscreen(w.window, 0);
  }
  w.fullscreen = on;
  w.dirty = true;
}

void ToggleCapture(Window& w) {
  if (w.capture.recording()) {
    w.capture.stop(NowMs(w));
  } else if (w.capture.start(w.screenshot_dir, video_mode(), NowMs(w))) {
    w.dirty = true;  // the screen as it is now starts the recording
  }
}

// Shift+Insert and Ctrl+V: the clipboard's text typed as keys.
void Paste() {
  if (!SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (text != nullptr) type_text(text);
  SDL_free(text);
}

bool PasteKey(const SDL_KeyboardEvent& e) {
  const uint16_t mod = e.keysym.mod;
  const bool shift = (mod & KMOD_SHIFT) != 0, ctrl = (mod & KMOD_CTRL) != 0,
             alt = (mod & KMOD_ALT) != 0;
  if (e.keysym.scancode == SDL_SCANCODE_INSERT && shift && !ctrl && !alt) return true;
  return e.keysym.sym == SDLK_v && ctrl && !alt;
}

// The window's own commands, which are never the PC's keys.
enum class WindowCommand { kNone, kFullScreen, kCapture, kPaste, kScreenshot };

WindowCommand CommandOf(const SDL_KeyboardEvent& e) {
  const SDL_Scancode scancode = e.keysym.scancode;
  const uint16_t mod = e.keysym.mod;
  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (mod & KMOD_ALT) != 0) return WindowCommand::kFullScreen;
  // Ctrl+Alt+F5 as in emulators; X servers and Wayland desktops take
  // Ctrl+Alt+F1..F12 for switching consoles before a window sees them, so
  // Ctrl+Shift+F5 does the same.
  if (scancode == SDL_SCANCODE_F5 && (mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_SHIFT)) != 0)
    return WindowCommand::kCapture;
  if (PasteKey(e)) return WindowCommand::kPaste;
  if (scancode == SDL_SCANCODE_PRINTSCREEN) return WindowCommand::kScreenshot;
  return WindowCommand::kNone;
}

// Does the command on its first press (not on the key's repeats).
void DoCommand(Window& w, WindowCommand command, const SDL_KeyboardEvent& e) {
  if (e.repeat != 0) return;
  switch (command) {
    case WindowCommand::kFullScreen: SetFullscreen(w, !w.fullscreen); break;
    case WindowCommand::kCapture: ToggleCapture(w); break;
    case WindowCommand::kPaste: Paste(); break;
    case WindowCommand::kScreenshot: SaveScreenshot(w); break;
    case WindowCommand::kNone: break;
  }
}

void KeyPressed(Window& w, const SDL_KeyboardEvent& e) {
  const SDL_Scancode scancode = e.keysym.scancode;
  const uint16_t mod = e.keysym.mod;
  const WindowCommand command = CommandOf(e);
  if (command != WindowCommand::kNone) {
    DoCommand(w, command, e);
    if (command == WindowCommand::kScreenshot)
      w.print_screen_down = true;
    else
      w.drop_text = true;
    return;
  }
  const BiosKey key = bios_key_for_press(scancode, e.keysym.sym, mod);
  push_bios_key(key);
  // Alt+letter may also type its letter; Ctrl and Alt keys are the table's alone.
  w.drop_text = key.kind != BiosKey::kNone && (mod & (KMOD_CTRL | KMOD_LALT)) != 0;
}

void TextTyped(Window& w, const char* text) {
  if (w.drop_text) {
    w.drop_text = false;
    return;
  }
  type_input_text(text);
}

// The host pointer at window point (x, y) in the driver's units.
void PointerAt(Window& w, int x, int y) {
  int ow = 1, oh = 1, ww = 1, wh = 1;
  const PictureArea area = AreaNow(w, &ow, &oh);
  SDL_GetWindowSize(w.window, &ww, &wh);
  int ux = 0, uy = 0;
  driver_units_at(area, static_cast<int>(static_cast<long>(x) * ow / std::max(ww, 1)),
                  static_cast<int>(static_cast<long>(y) * oh / std::max(wh, 1)), &ux, &uy);
  mouse_move_to(ux, uy);
}

void MouseButton(Window& w, const SDL_MouseButtonEvent& e, bool pressed) {
  const int button = e.button == SDL_BUTTON_LEFT    ? kLeftButton
                     : e.button == SDL_BUTTON_RIGHT ? kRightButton
                                                    : -1;
  if (button < 0) return;
  PointerAt(w, e.x, e.y);
  mouse_button_event(button, pressed);
}

[[noreturn]] void EndWithoutSaving(Window& w, const char* why, int status) {
  w.ended_by_window = true;
  report(std::string(why) + "; nothing was saved");
  exit_program(status);
}

void HandleEvent(Window& w, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: EndWithoutSaving(w, "the window was closed", kExitNormal);
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        EndWithoutSaving(w, "the window was closed", kExitNormal);
      w.dirty = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: w.dirty = true; break;
    case SDL_KEYDOWN: KeyPressed(w, e.key); break;
    case SDL_KEYUP:
      // X11 may deliver PrintScreen's release without its press (a desktop
      // that takes the press for itself): the release saves the screen then.
      if (e.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
        if (!w.print_screen_down) SaveScreenshot(w);
        w.print_screen_down = false;
      }
      break;
    case SDL_TEXTINPUT: TextTyped(w, e.text.text); break;
    case SDL_MOUSEMOTION: PointerAt(w, e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: MouseButton(w, e.button, e.type == SDL_MOUSEBUTTONDOWN); break;
    default: break;
  }
}

// Every event waiting now. SDL_PollEvent would stop at the marker that an
// earlier wait left in the queue, leaving what came after it for the next
// look, a loop later.
void HandleEvents(Window& w) {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) HandleEvent(w, e);
  // Ctrl+C in the terminal is deferred to here while the window is open.
  if (take_deferred_interrupt()) EndWithoutSaving(w, "interrupted", kExitInterrupted);
}

// Whether a key press ends the last screen's wait: any key but a modifier
// alone (Alt+Tab to the window must not end it) and the window's commands,
// which still do what they do (full screen, a recording, a screenshot; a
// paste has no program left to type into).
bool EndsTheLastScreen(const SDL_KeyboardEvent& e) {
  if (e.repeat != 0 || CommandOf(e) != WindowCommand::kNone) return false;
  switch (e.keysym.scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK: return false;
    default: return true;
  }
}

// The host's events while the last screen stays (waiting up to timeout_ms
// for the first): false once a key or the window's close ends the wait.
bool EventsAtTheLastScreen(Window& w, int timeout_ms) {
  if (timeout_ms > 0) SDL_WaitEventTimeout(nullptr, timeout_ms);
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (e.type == SDL_QUIT) return false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
    if (e.type == SDL_KEYDOWN && EndsTheLastScreen(e.key)) return false;
    if (e.type == SDL_KEYDOWN && CommandOf(e.key) != WindowCommand::kPaste)
      DoCommand(w, CommandOf(e.key), e.key);
    if (e.type == SDL_WINDOWEVENT || e.type == SDL_RENDER_TARGETS_RESET ||
        e.type == SDL_RENDER_DEVICE_RESET)
      w.dirty = true;
  }
  return true;
}

void RestoreHost(Window& w) {
  w.capture.stop(NowMs(w));
  ShowHostCursor(w, true);
  defer_interrupts(false);
}

// Closes the window. At the run's end (the process exits next) the video
// subsystem stays up: quitting it unloads the display's GL driver, whose
// memory the leak checker then sees as lost in a module it cannot name.
enum class Video { kQuit, kKeepToExit };

void Close(Window* w, Video video = Video::kQuit) {
  RestoreHost(*w);
  DestroyTexture(&w->text_target);
  DestroyTexture(&w->graphics_target);
  DestroyTexture(&w->text_screen);
  DestroyTexture(&w->graphics_screen);
  if (w->renderer != nullptr) SDL_DestroyRenderer(w->renderer);
  if (w->window != nullptr) SDL_DestroyWindow(w->window);
  if (video == Video::kQuit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (g_window == w) g_window = nullptr;
  delete w;
}

// The display's refresh as SDL knows it (0 when it does not say), the pacing
// plan for it, and vsync on the renderer when the plan uses it.
PacingPlan SetUpPacing(Window& w, VsyncSetting setting, double frame_hz) {
  SDL_DisplayMode mode;
  const int index = std::max(0, SDL_GetWindowDisplayIndex(w.window));
  const double display_hz =
      SDL_GetCurrentDisplayMode(index, &mode) == 0 ? std::max(0, mode.refresh_rate) : 0;
  PacingPlan plan = plan_pacing(setting, display_hz, frame_hz);
  if (SDL_RenderSetVSync(w.renderer, plan.vsync ? 1 : 0) != 0 && plan.vsync) {
    plan.vsync = false;
    plan.every_frame = false;
  }
  return plan;
}

// Why SDL opened no display, in plain words first, then SDL's (none: the
// plain words alone).
std::string NoDisplayWords(bool with_sdls = true) {
  return no_display_words(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("SDL_VIDEODRIVER"), with_sdls ? SDL_GetError() : "");
}

// The plain reason, for a user who asked for nothing: where no display is
// set at all (a server, SSH), just that; else which display failed.
void ReportNoDisplay(const FrontEndStart& start) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0;
  };
  const bool none_set = !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
  report_no_display(start, "no display for the window (" + NoDisplayWords() + ")",
                    none_set ? "no display" : NoDisplayWords(false));
}

// Unless SDL_VIDEODRIVER names one, only drivers that show a window: SDL
// would otherwise fall back to its offscreen driver and run unseen. Wayland
// is left out when it has no place to connect to (it would say so itself).
void ChooseVideoDrivers() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != 0) return;
  const bool wayland_reachable =
      std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !wayland_reachable) continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The window on the real-time core: SDL's events are its input.
class WindowFrontEnd : public RealTimeFrontEnd {
 public:
  WindowFrontEnd(Window* w, RealTimeStart start) : RealTimeFrontEnd(std::move(start)), w_(w) {
    w_->clock = &clock();
    present_now();
  }
  ~WindowFrontEnd() override {
    if (w_ != nullptr) Close(w_);
  }

  // The last text screen goes to standard output at once; the window keeps
  // it until keep_last_screen (after the host's outputs) unless the window
  // itself ended the run or --close-at-end was given.
  void finish(int) override {
    if (w_ == nullptr) return;
    RestoreHost(*w_);
    if (GraphicsMode()) w_->keep_last_screen = false;
    if (!GraphicsMode() && !transcript_on())
      write_text_screen(stdout, console_cells(), platform::is_terminal(platform::Stream::kOutput));
    if (w_->keep_last_screen && !w_->ended_by_window) return;
    Close(w_, Video::kKeepToExit);
    w_ = nullptr;
  }

  // The run has ended and its outputs are written: the last screen stays
  // until a key (typed, or the key script's next one) or the window's close.
  void keep_last_screen() override {
    if (w_ == nullptr) return;
    hold_last_screen();
    Close(w_, Video::kKeepToExit);
    w_ = nullptr;
  }

 private:
  void take_input(int timeout_ms) override {
    if (timeout_ms > 0) SDL_WaitEventTimeout(nullptr, timeout_ms);
    HandleEvents(*w_);
  }
  bool take_input_at_last_screen(int timeout_ms) override {
    return EventsAtTheLastScreen(*w_, timeout_ms);
  }
  bool changed() override { return Changed(*w_); }
  void present() override { Present(*w_); }

  Window* w_;  // the open window; null once finished
};

// The program's icon, where the desktop takes it from the window (X11; on
// Wayland the desktop entry's icon is shown).
void SetIcon(SDL_Window* window) {
  const WindowIcon& icon = window_icon();
  if (icon.rgba == nullptr || icon.size <= 0) return;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba), icon.size, icon.size, 32,
                                         icon.size * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

std::unique_ptr<FrontEnd> MakeForRun(const RunSettings& settings, FrontEndStart start) {
  return make_window_front_end(window_settings(settings), std::move(start));
}

const FrontEndRegistration kRegistration({"window", &MakeForRun});

}  // namespace

std::unique_ptr<FrontEnd> make_window_front_end(const WindowSettings& options,
                                                FrontEndStart start) {
  if (g_window != nullptr) {
    report("a window is open already");
    return nullptr;
  }
  auto* w = new Window;
  const std::string font_path = options.font_path.empty() ? DefaultFontPath() : options.font_path;
  std::string error;
  if (!load_console_font(font_path, &w->font, &error) && !BuiltInFont(options, &w->font)) {
    report("cannot read the console font " + font_path + ": " + error +
           " (choose one with --font)");
    delete w;
    return nullptr;
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ChooseVideoDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ReportNoDisplay(start);
    delete w;
    return nullptr;
  }
  const int scale = options.scale > 0 ? options.scale : kDefaultScale;
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const std::string title = options.title.empty() ? kDefaultTitle : options.title;
  w->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, flags);
  if (w->window != nullptr) {
    SetIcon(w->window);
    w->renderer = create_window_renderer(w->window);
  }
  g_window = w;
  if (w->renderer == nullptr ||
      !CreateTexture(*w, &w->text_screen, SDL_TEXTUREACCESS_STREAMING, kTextWidth, kTextHeight,
                     SDL_ScaleModeNearest) ||
      !CreateTexture(*w, &w->graphics_screen, SDL_TEXTUREACCESS_STREAMING, kVgaWidth, kVgaHeight,
                     SDL_ScaleModeNearest)) {
    ReportNoDisplay(start);
    Close(w);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window, kBaseWidth, kBaseHeight);
  SDL_RendererInfo info;
  SDL_GetRendererInfo(w->renderer, &info);
  w->software = info.name != nullptr && std::string(info.name) == "software";
  w->max_texture_w = info.max_texture_width > 0 ? info.max_texture_width : 16384;
  w->max_texture_h = info.max_texture_height > 0 ? info.max_texture_height : 16384;
  w->pixels.resize(kTextWidth * kTextHeight);
  w->integer_scaling = options.integer_scaling;
  RealTimeStart real_time;
  real_time.refresh_hz = start.refresh_hz;
  real_time.pacing = SetUpPacing(*w, options.vsync, start.refresh_hz);
  real_time.script = ScriptCursor(std::move(start.script));
  w->screenshot_dir = options.screenshot_dir;
  w->keep_last_screen = !options.close_at_end;
  if (options.fullscreen) SetFullscreen(*w, true);
  SDL_StartTextInput();
  // The quit that the close of an earlier window of this process left in
  // the queue (the video subsystem stays up) is not this window's.
  SDL_FlushEvent(SDL_QUIT);

  defer_interrupts(true);

  return std::make_unique<WindowFrontEnd>(w, std::move(real_time));
}

SDL_Renderer* window_renderer() { return g_window != nullptr ? g_window->renderer : nullptr; }
SDL_Window* window_handle() { return g_window != nullptr ? g_window->window : nullptr; }

bool window_read_output(std::vector<uint32_t>* pixels, int* width, int* height) {
  if (g_window == nullptr) return false;
  Compose(*g_window);
  SDL_GetRendererOutputSize(g_window->renderer, width, height);
  pixels->assign(static_cast<size_t>(*width) * *height, 0);
  const int ok = SDL_RenderReadPixels(g_window->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                      pixels->data(), *width * 4);
  SDL_RenderPresent(g_window->renderer);
  return ok == 0;
}

void set_window_present_hook(void (*hook)()) { g_present_hook = hook; }

void window_handle_events() {
  if (g_window != nullptr) HandleEvents(*g_window);
}

}  // namespace dos
