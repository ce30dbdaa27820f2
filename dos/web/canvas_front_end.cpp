// The page's front end: the PC's monitor is a canvas, its keyboard and mouse
// the page's events. It keeps the window's contract: the same pictures (the
// same drawing code), 70 Hz pacing on a real clock, the blinking cursor, the
// key script in real time beside the real keys.
//
// The program's blocking calls (getch, kbhit polling, delay, paced frames)
// sleep through Asyncify, so the browser runs its events and animation frames
// while the program waits. The page's script (web/site/zentar-page.js) draws
// what this file publishes: a picture is published only when it is due, and
// the page shows the newest one on each animation frame.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos/screen/console_text.h"
#include "dos/host/front_end_registry.h"
#include "dos/host/paste.h"
#include "dos/keyboard.h"
#include "dos/mouse_driver.h"
#include "dos/system/report.h"
#include "dos/host/physical_keys.h"
#include "dos/screen/screen.h"
#include "dos/screen/real_time.h"
#include "dos/screen/shown_screen.h"
#include "dos/front_end_settings/window_settings.h"
#include "dos/shown_picture.h"
#include "dos/web/canvas.h"
#include "dos/web/page_words.h"

// The page's side: Module.zentar, handed to the module when it is created.
// The picture is lent, not copied: the page copies it into its canvas at once.
// clang-format off
EM_JS(void, js_present, (const uint8_t* rgba, int width, int height), {
  Module.zentar.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, js_finish, (int status, const char* text), {
  Module.zentar.finish(status, UTF8ToString(text));
});
EM_JS(void, js_waiting_for_key, (), { Module.zentar.waiting(); });
// The program's sleep, which the page's input ends early: a key, a text, a
// paste or the mouse is taken at once, not when the sleep would have ended
// (up to a second at the form, where nothing changes by itself). It is
// emscripten_sleep's own way (the wake-up as a callback of the runtime, so
// that the program's exit on waking ends the run as it should), with a wake
// the input calls; that wake waits for the event's handler to return, as
// the program cannot go on while the page's script is inside it. Listed in
// ASYNCIFY_IMPORTS (web/CMakeLists.txt).
EM_JS(void, js_sleep, (int ms), {
  Asyncify.handleSleep((wakeUp) => {
    let done = false;
    let timer = 0;
    const wake = () => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      Module.zentarWake = null;
      runtimeKeepalivePop();
      callUserCallback(wakeUp);
    };
    runtimeKeepalivePush();
    timer = setTimeout(wake, ms);
    Module.zentarWake = () => Promise.resolve().then(wake);
  });
});
EM_JS(void, js_wake, (), { if (Module.zentarWake) Module.zentarWake(); });
// clang-format on

namespace dos {
namespace {

// The console font the build embeds beside the data files.
constexpr const char* kEmbeddedFontPath = "/font/console.psf";
struct Canvas {
  ConsoleFont font;
  std::vector<uint32_t> argb;  // the PC's picture as the drawing code makes it
  std::vector<uint8_t> rgba;   // the same in the canvas's byte order
  int width = 0, height = 0;   // of the last published picture
  bool paced = true;
  bool integer_scaling = false;
  bool waiting_for_key = false;
  uint64_t frames = 0;  // mode-13h frames shown
  ShownScreen shown;    // what was last published, to publish again only when it changed
};

Canvas* g_canvas = nullptr;

bool GraphicsMode() { return video_mode() == kModeGraphics; }

// Draws the PC's screen with the window's drawing code and hands it to the page.
void Publish(Canvas& c, const TextLook& look) {
  ShownScreen& s = c.shown;
  s.take(look);
  if (GraphicsMode()) {
    // The driver's pointer is part of the shown picture in graphics; over
    // the text screen the page draws it.
    uint8_t shown[kVgaBytes];
    compose_shown_picture(video_memory(), shown);
    draw_graphics_screen(shown, s.dac, c.argb.data());
    c.width = kVgaWidth;
    c.height = kVgaHeight;
  } else {
    draw_text_screen(s.cells, c.font, s.look, c.argb.data());
    c.width = kTextWidth;
    c.height = kTextHeight;
  }
  const size_t n = static_cast<size_t>(c.width) * c.height;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = c.argb[i];
    c.rgba[4 * i] = static_cast<uint8_t>(p >> 16);
    c.rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    c.rgba[4 * i + 2] = static_cast<uint8_t>(p);
    c.rgba[4 * i + 3] = 255;
  }
  js_present(c.rgba.data(), c.width, c.height);
}

// Lets the browser run for ms milliseconds (0: one turn of its event loop),
// or until the page's input comes.
void Yield(double ms) { js_sleep(static_cast<int>(std::max(0.0, std::ceil(ms)))); }

// The canvas on the real-time core: the page's events arrive while the
// program sleeps, so its input is a sleep.
class CanvasFrontEnd : public RealTimeFrontEnd {
 public:
  CanvasFrontEnd(Canvas* c, RealTimeStart start) : RealTimeFrontEnd(std::move(start)), c_(c) {
    present_now();
  }
  ~CanvasFrontEnd() override {
    if (g_canvas == c_) g_canvas = nullptr;
    delete c_;
  }

  void wait_for_key() override {
    c_->waiting_for_key = true;
    js_waiting_for_key();
    RealTimeFrontEnd::wait_for_key();
    c_->waiting_for_key = false;
  }

  void frame_shown() override {
    ++c_->frames;
    // Unpaced, the page still gets a turn now and then to show and listen.
    if (!c_->paced && c_->frames % 8 == 0) Yield(0);
    RealTimeFrontEnd::frame_shown();
  }

  // The last picture stays on the canvas; a run that ends in the text
  // console also leaves its screen as text in the page (the farewell).
  void finish(int status) override {
    c_->waiting_for_key = false;
    present_now();
    const std::string text =
        GraphicsMode() ? "" : console_text(console_cells(), {TextCharacters::kUtf8, false, false});
    js_finish(status, text.c_str());
  }

 private:
  void take_input(int timeout_ms) override {
    if (timeout_ms > 0) Yield(timeout_ms);
  }
  bool changed() override { return c_->shown.differs(look_now()); }
  void present() override { Publish(*c_, look_now()); }

  Canvas* c_;
};

// The page's canvas is the window of this build: the run's default front end.
std::unique_ptr<FrontEnd> MakeCanvas(const RunSettings& settings, FrontEndStart start) {
  auto* c = new Canvas;
  std::string error;
  if (!load_console_font(kEmbeddedFontPath, &c->font, &error)) {
    report("cannot read the console font: " + error);
    delete c;
    return nullptr;
  }
  c->argb.resize(kTextWidth * kTextHeight);
  c->rgba.resize(c->argb.size() * 4);
  c->paced = start.refresh_hz > 0;
  // The window's --integer-scaling, which a page takes from its address too.
  c->integer_scaling = window_settings(settings).integer_scaling;
  g_canvas = c;
  start_page_words();  // the page's mirror for screen readers
  RealTimeStart real_time;
  real_time.refresh_hz = start.refresh_hz;
  real_time.script = ScriptCursor(std::move(start.script));
  return std::make_unique<CanvasFrontEnd>(c, std::move(real_time));
}

const FrontEndRegistration kRegistration({"window", &MakeCanvas});

}  // namespace

// ---- What the page's script calls ------------------------------------------

namespace {

PictureArea AreaFor(int output_w, int output_h) {
  const bool integer_scaling = g_canvas != nullptr && g_canvas->integer_scaling;
  return GraphicsMode()
             ? picture_area(output_w, output_h, kVgaWidth, kVgaHeight, integer_scaling)
             : picture_area(output_w, output_h, kTextWidth, kTextHeight, integer_scaling);
}

}  // namespace
}  // namespace dos

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_key(const char* code, const char* key, int ctrl, int left_alt,
                                 int num_lock) {
  const int usage = dos::usage_for_code(code);
  if (usage == 0) return 0;
  // Ctrl+letter takes the layout's letter, as the window's key code does.
  char letter = 0;
  if (key != nullptr && key[0] != 0 && key[1] == 0) {
    const char k = key[0];
    if (k >= 'a' && k <= 'z')
      letter = k;
    else if (k >= 'A' && k <= 'Z')
      letter = static_cast<char>(k - 'A' + 'a');
  }
  const dos::BiosKey bios =
      dos::bios_key_for_physical_key(usage, letter, {ctrl != 0, left_alt != 0, num_lock != 0});
  dos::push_bios_key(bios);
  js_wake();
  return bios.kind != dos::BiosKey::kNone ? 1 : 0;
}

// A key's text (its meaning, an input method's word), in plain letters.
// The number of keys typed; a character with no plain form counts as taken
// (-1 when that is all there was), so that the browser does not type it
// into the page instead.
EMSCRIPTEN_KEEPALIVE int web_text(const char* utf8) {
  const std::string text = utf8 != nullptr ? utf8 : "";
  const int typed = static_cast<int>(dos::type_input_text(text));
  js_wake();
  return typed == 0 && !text.empty() ? -1 : typed;
}

// The browser's paste: the text typed as keys, as the window pastes.
EMSCRIPTEN_KEEPALIVE int web_paste(const char* utf8) {
  const int typed = static_cast<int>(dos::type_text(utf8 != nullptr ? utf8 : ""));
  js_wake();
  return typed;
}
// How many characters of the last paste the field had no room for.
EMSCRIPTEN_KEEPALIVE int web_paste_cut() { return static_cast<int>(dos::last_paste_cut()); }

// The 4:3 area of the picture in an output of this size: x, y, w, h and the
// whole-multiple pre-scale across and down, in a static array of six.
EMSCRIPTEN_KEEPALIVE const int* web_area(int output_w, int output_h) {
  static int area[6];
  const dos::PictureArea a = dos::AreaFor(output_w, output_h);
  area[0] = a.x;
  area[1] = a.y;
  area[2] = a.w;
  area[3] = a.h;
  area[4] = a.scale_x;
  area[5] = a.scale_y;
  return area;
}

EMSCRIPTEN_KEEPALIVE void web_mouse_move(int px, int py, int output_w, int output_h) {
  int x = 0, y = 0;
  dos::driver_units_at(dos::AreaFor(output_w, output_h), px, py, &x, &y);
  dos::mouse_move_to(x, y);
  js_wake();
}

EMSCRIPTEN_KEEPALIVE void web_mouse_button(int button, int pressed) {
  // The page sends the driver's button numbers (zentar-page.js).
  if (button == dos::mouse::kLeftButton || button == dos::mouse::kRightButton)
    dos::mouse_button_event(button, pressed != 0);
  js_wake();
}

EMSCRIPTEN_KEEPALIVE int web_pointer_shown() { return dos::mouse_pointer_shown() ? 1 : 0; }
// The pointer's tip in driver units: x in the low 16 bits, y in the high.
EMSCRIPTEN_KEEPALIVE int web_pointer_at() { return dos::mouse_x() | (dos::mouse_y() << 16); }
EMSCRIPTEN_KEEPALIVE const char* web_pointer_row(int row) {
  return row >= 0 && row < dos::kPointerHeight ? dos::kPointerShape[row] : "";
}

EMSCRIPTEN_KEEPALIVE int web_waiting_for_key() {
  return dos::g_canvas != nullptr && dos::g_canvas->waiting_for_key && !dos::key_waiting();
}
EMSCRIPTEN_KEEPALIVE int web_frames_shown() {
  return dos::g_canvas != nullptr ? static_cast<int>(dos::g_canvas->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE int web_video_mode() { return dos::video_mode(); }

}  // extern "C"
