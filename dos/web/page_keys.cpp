// KeyboardEvent.code to scan codes, for the keys the BIOS table knows.
#include <cstring>

#include "dos/web/canvas.h"

namespace dos {
namespace {

struct CodeRow {
  const char* code;
  SDL_Scancode scancode;
};

// Names are matched whole and with their case. Letters and function keys have no rows, because
// scancode_for_code works them out by arithmetic; a key with neither a row nor such a pattern
// comes out as unknown.
constexpr CodeRow kNamedKeys[] = {
    {"Enter", SDL_SCANCODE_RETURN},       {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"Escape", SDL_SCANCODE_ESCAPE},      {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},            {"ArrowUp", SDL_SCANCODE_UP},
    {"ArrowDown", SDL_SCANCODE_DOWN},     {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT},   {"Home", SDL_SCANCODE_HOME},
    {"End", SDL_SCANCODE_END},            {"PageUp", SDL_SCANCODE_PAGEUP},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},  {"Insert", SDL_SCANCODE_INSERT},
    {"Delete", SDL_SCANCODE_DELETE},      {"Numpad8", SDL_SCANCODE_KP_8},
    {"Numpad2", SDL_SCANCODE_KP_2},       {"Numpad4", SDL_SCANCODE_KP_4},
    {"Numpad6", SDL_SCANCODE_KP_6},       {"Numpad7", SDL_SCANCODE_KP_7},
    {"Numpad1", SDL_SCANCODE_KP_1},       {"Numpad9", SDL_SCANCODE_KP_9},
    {"Numpad3", SDL_SCANCODE_KP_3},       {"Numpad0", SDL_SCANCODE_KP_0},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
};

}  // namespace

// Tries the table first, then the two patterns. Null, an empty string and an unlisted name all
// give SDL_SCANCODE_UNKNOWN.
SDL_Scancode scancode_for_code(const char* code) {
  if (code == nullptr) return SDL_SCANCODE_UNKNOWN;
  for (const CodeRow& row : kNamedKeys)
    if (std::strcmp(row.code, code) == 0) return row.scancode;
  // "KeyA".."KeyZ" and "F1".."F12" follow their scan codes in order.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (code[3] - 'A'));
  if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    // One digit stands for itself; two digits pass only as 10 to 12, with nothing after them.
    // "F12" gives 10 + 2 = 12, so SDL_SCANCODE_F1 + 11, while "F13" and "F20" give 0 and fall
    // through to unknown. The tests run left to right, so code[3] is read only once code[2] is
    // known not to be the terminator.
    const int n = code[2] == 0 ? code[1] - '0'
                  : (code[1] == '1' && code[2] >= '0' && code[2] <= '2' && code[3] == 0)
                      ? 10 + code[2] - '0'
                      : 0;
    if (n >= 1 && n <= 12) return static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (n - 1));
  }
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace dos
