// Placeholder definitions so that the tree links while the machine is built.
#include <cstdlib>

#include "dos/clock.h"
#include "dos/console.h"
#include "dos/cpu_probe.h"
#include "dos/far_heap.h"
#include "dos/files.h"
#include "dos/front_end.h"
#include "dos/keyboard.h"
#include "dos/png_image.h"
#include "dos/run.h"
#include "dos/vga.h"

namespace dos {
namespace {
// Answers the machine's calls with fixed values, so a program can link and run without screen,
// keyboard or clock. The screen, video memory and palette buffers start zeroed, and nothing here
// writes to them; callers get read-only pointers to them. Settings passed in are ignored, so the
// getters keep returning the same defaults. Far memory is the exception, as it comes from the C
// heap.
Cell g_cells[kConsoleRows * kConsoleColumns];
uint8_t g_vga[kVgaBytes];
DacEntry g_dac[256];
}  // namespace
void clrscr() {}
void textcolor(int) {}
void textbackground(int) {}
void gotoxy(int, int) {}
void cprintf(const char*) {}
const Cell* console_cells() { return g_cells; }
int cursor_column() { return 1; }
int cursor_row() { return 1; }
uint8_t text_attribute() { return kDefaultAttribute; }
void console_reset() {}
int kbhit() { return 0; }
// Returns Esc at once instead of blocking, even though kbhit() reports no key.
int getch() { return 27; }
bool push_key(uint8_t) { return false; }
bool push_extended_key(uint8_t) { return false; }
bool key_waiting() { return false; }
std::size_t key_queue_length() { return 0; }
void clear_key_queue() {}
void delay(unsigned) {}
uint64_t machine_time_ms() { return 0; }
void set_video_mode(int) {}
int video_mode() { return kModeText; }
void outp(uint16_t, uint8_t) {}
void vga_show(uint32_t, const uint8_t*, uint32_t) {}
const uint8_t* video_memory() { return g_vga; }
const DacEntry* dac_entries() { return g_dac; }
bool graphics_frame_shown() { return false; }
// The block is zeroed and must go back through farfree(), which uses the matching free().
void* farmalloc(unsigned long size) { return std::calloc(1, size); }
void farfree(void* block) { std::free(block); }
unsigned long farcoreleft() { return kDefaultHeapBytes; }
// Every pointer gives the same pair, 1000h:0004h, and far_pointer() returns null, so an address
// cannot be taken apart and rebuilt.
uint16_t far_segment(const void*) { return 0x1000; }
uint16_t far_offset(const void*) { return 4; }
void* far_pointer(uint16_t, uint16_t) { return nullptr; }
void far_heap_configure(unsigned long) {}
void far_heap_fail_allocation(unsigned long) {}
unsigned long far_heap_allocations() { return 0; }
void set_machine_profile(MachineProfile) {}
MachineProfile machine_profile() { return MachineProfile::k486; }
bool parse_machine_profile(const char*, MachineProfile*) { return false; }
namespace cpu {
uint16_t read_flags() { return 0; }
// The value comes back unchanged, as if every flag bit could be set, while read_flags() stays 0.
uint16_t write_read_flags(uint16_t v) { return v; }
uint32_t read_eflags() { return 0; }
uint32_t write_read_eflags(uint32_t v) { return v; }
void write_eflags(uint32_t) {}
void fpu_init_nowait() {}
void fpu_store_status_nowait(uint16_t* w) { *w = 0; }
// 37Fh is the x87 control word after initialisation; with the zero status word it looks like a
// freshly reset coprocessor.
void fpu_store_control_nowait(uint16_t* w) { *w = 0x37F; }
}  // namespace cpu
int open_data_file(const char*) { return -1; }
void set_data_dir(const std::string&) {}
std::string data_dir() { return "."; }
void set_front_end(FrontEnd*) {}
// Runs the program directly on the caller's stack and returns 0 when it returns. exit_program()
// instead ends the process with its own status, and the exit hook is not called.
int run(int, char**, void (*program)()) {
  program();
  return 0;
}
void exit_program(int status) { std::exit(status); }
void set_exit_hook(ExitHook) {}
bool write_indexed_png(const std::string&, const uint8_t*, int, int, const DacEntry*) { return false; }
bool write_rgb_png(const std::string&, const uint8_t*, int, int) { return false; }
}  // namespace dos
namespace dos {
namespace {
// Waits and delays return immediately and time stays at 0, so a loop that waits for this clock to
// advance would not end.
class NullFrontEnd : public FrontEnd {
 public:
  void wait_for_key() override {}
  void poll() override {}
  void delay(unsigned) override {}
  uint64_t time_ms() override { return 0; }
  void frame_shown() override {}
  void mode_changed() override {}
  void finish(int) override {}
};
// One stateless object serves every front_end() call, whatever was passed to set_front_end().
NullFrontEnd g_null;
}  // namespace
FrontEnd& front_end() { return g_null; }
}  // namespace dos
