// MISC: filled rectangles, the copy to video memory, processor detection.
#include "3d/global/misc.h"

#include "3d/global/frame_watch.h"
#include "3d/global/glib_low.h"
#include "3d/global/tri.h"
#include "dos/cpu_probe.h"
#include "dos/vga.h"

void GFillBox(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour) {
  // The test follows each row, so the top row is filled even when bottom < top.
  int32_t row = top;
  do {
    // Both ends are linear frame offsets: with a ScrnWdth of 320, row 2 and left 10 give 650.
    // Nothing is clipped here, which is why ClearField cuts its box beforehand.
    DispLine(static_cast<uint8_t>(colour), row * ScrnWdth + left, row * ScrnWdth + right);
    ++row;
  } while (row <= bottom);
}

void GCopyBuf(uint16_t offset, uint16_t length) {
  if (Frame == nullptr) return;
  // 32-bit moves: a remainder of 1 to 3 bytes is not copied.
  uint32_t copied = length & ~3u;
  if (offset + copied > static_cast<uint32_t>(kFrameBytes)) {
    // Offset 63001 with length 2000 leaves 999 bytes, so 996 are copied.
    copied = offset >= kFrameBytes ? 0 : (kFrameBytes - offset) & ~3u;
  }
  dos::vga_show(offset, Frame + offset, copied);
  if (const FrameWatch* watch = FrameWatcher()) watch->copy(offset, copied);
}

namespace {

constexpr uint16_t kFlagsHighNibble = 0xF000;  // bits 12 to 15
constexpr uint32_t kAlignmentCheck = 1u << 18;

uint8_t DetectProcessor() {
  // An 8086-class processor always reads bits 12 to 15 as ones.
  if ((dos::cpu::read_flags() & kFlagsHighNibble) == kFlagsHighNibble) return 1;
  uint16_t flags = dos::cpu::read_flags();
  // A 286 in real mode keeps these bits zero.
  if ((dos::cpu::write_read_flags(flags | kFlagsHighNibble) & kFlagsHighNibble) == 0) return 2;
  uint32_t original = dos::cpu::read_eflags();
  uint32_t toggled = dos::cpu::write_read_eflags(original ^ kAlignmentCheck);
  // A 386 cannot toggle the alignment-check bit.
  if (((toggled ^ original) & kAlignmentCheck) == 0) return 3;
  dos::cpu::write_eflags(original);
  return 4;
}

bool CoprocessorAnswers() {
  // Preset nonzero: without a coprocessor nothing stores into the word, so the status test fails.
  uint16_t word = 0xFFFF;
  dos::cpu::fpu_init_nowait();
  dos::cpu::fpu_store_status_nowait(&word);
  if ((word & 0xFF) != 0) return false;
  dos::cpu::fpu_store_control_nowait(&word);
  // Initialisation leaves control word 0x037F, which masks to 0x003F.
  return (word & 0x103F) == 0x003F;
}

}  // namespace

int16_t GetCPUType(uint8_t* pProcessor, uint8_t* pCoprocessor) {
  uint8_t processor = DetectProcessor();
  uint8_t coprocessor = CoprocessorAnswers() ? processor : 0;
  *pProcessor = processor;
  *pCoprocessor = coprocessor;
  // Processor 4 with a coprocessor gives 4 * 256 + 4 = 1028.
  return static_cast<int16_t>(processor * 256 + coprocessor);
}
