// The keyboard queue: a ring of key codes, filled by front ends (and the key
// script), read by the program through kbhit and getch.
#include "dos/keyboard.h"

#include "dos/front_end.h"
#include "dos/trace.h"
#include "dos/transcript.h"

namespace dos {
namespace {

// The ring of waiting codes: g_length codes from g_head on, wrapping.
uint8_t g_queue[kKeyQueueCapacity];
// Index of the oldest waiting code.
std::size_t g_head = 0;
// Number of codes waiting.
std::size_t g_length = 0;

void Append(uint8_t code) {
  g_queue[(g_head + g_length) % kKeyQueueCapacity] = code;
  ++g_length;
}

uint8_t TakeOldest() {
  uint8_t code = g_queue[g_head];
  g_head = (g_head + 1) % kKeyQueueCapacity;
  --g_length;
  return code;
}

}  // namespace

bool push_key(uint8_t code) {
  if (g_length >= kKeyQueueCapacity) return false;
  Append(code);
  return true;
}

bool push_extended_key(uint8_t scan) {
  if (kKeyQueueCapacity - g_length < 2) return false;
  Append(0);
  Append(scan);
  return true;
}

bool push_bios_key(const BiosKey& key) {
  switch (key.kind) {
    case BiosKey::kOrdinary: return push_key(key.code);
    case BiosKey::kExtended: return push_extended_key(key.code);
    case BiosKey::kNone: break;
  }
  return true;
}

bool key_waiting() { return g_length != 0; }
std::size_t key_queue_length() { return g_length; }

void clear_key_queue() {
  g_head = 0;
  g_length = 0;
}

int kbhit() {
  if (g_length == 0) front_end().poll();
  return g_length != 0 ? 1 : 0;
}

int getch() {
  // What the user is asked for is on the row being written: say it first.
  if (g_length == 0) transcript_console_leaving_row();
  while (g_length == 0) front_end().wait_for_key();
  int code = TakeOldest();
  trace_event("key", code);
  return code;
}

}  // namespace dos
