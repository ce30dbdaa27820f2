// The key script (--keys, --keys-file), read by both front ends.
//
// A character other than '{' types itself (CR and LF are skipped, so a script
// file may be wrapped). In braces: {Enter} {Esc} {Bksp} {Tab}, the extended
// keys {Up} {Down} {Left} {Right} {Home} {End} {PgUp} {PgDn} {Ins} {Del}
// {F1}..{F12}, {Ctrl+X} (1..26), {Alt+X} (0, the letter's scan code),
// {Ctrl+Bksp} (127), {{ for '{', {Key N} (1..255), {Ext N} (0, N for 0..255),
// {wait MS} (what follows arrives MS ms of machine time later), and the mouse:
// {Move X Y} in driver units, {Press L|R}, {Release L|R}. Names are matched
// without regard to case.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dos {

enum class ScriptEventKind { kKey, kExtendedKey, kMove, kPress, kRelease };

struct ScriptEvent {
  uint64_t arrival_ms;  // machine time from the start of the run
  ScriptEventKind kind;
  int value;  // key code, scan code, x, or button (0 left, 1 right)
  int y;      // kMove only
};

// A parsed script: its events in order of arrival. Parsed once by the host
// and handed to the front end, which delivers it through a ScriptCursor.
using KeyScript = std::vector<ScriptEvent>;

// The events of the script in order, or false with error set to one line
// naming the fault and its place, e.g.
// "key script: unknown key {Foo} at character 12".
bool parse_key_script(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error);

// One part of a longer script (the --keys texts, then each --keys-file):
// its events are appended to *script, their arrivals continuing from
// *clock_ms, which its waits move on. file names the part's file in an error
// line ("key script FILE: ... at line L, character C"); "" for --keys text,
// whose places count in that text.
bool append_key_script(const std::string& text, const std::string& file, KeyScript* script,
                       uint64_t* clock_ms, std::string* error);

// Delivers one event: keys to the keyboard queue (dropped when it is full, as
// the BIOS drops them), mouse events to the mouse driver.
void deliver_script_event(const ScriptEvent& event);

}  // namespace dos
