// The processor primitives of the CPU and coprocessor detection.
//
// A profile answers them from a small model of the chosen machine: a flags
// register that keeps what that processor keeps, and an x87 that answers or
// stores nothing. `auto` runs them natively on an x86-64 host; each native
// primitive restores every flag it changed before it returns (the alignment
// check flag at once, since Linux enables alignment checking while it is set),
// never writes the trap flag, and puts the host's x87 control word back after
// FNINIT. Other hosts answer as a 486.
#include "dos/cpu_probe.h"

#include <cstring>

namespace dos {
namespace {

constexpr uint16_t kFlagsHighNibble = 0xF000;  // bits 12 to 15
constexpr uint16_t kFlagsBit15 = 0x8000;       // reads 0 on the 286 and later
constexpr uint32_t kReservedBit1 = 0x0002;     // always reads 1
constexpr uint32_t kInterruptFlag = 0x0200;
constexpr uint32_t kAlignmentCheck = 1u << 18;
[[maybe_unused]] constexpr uint32_t kTrapFlag = 0x0100;  // only the x86-64 primitives use it
constexpr uint16_t kFpuStatusAfterInit = 0x0000;
constexpr uint16_t kFpuControlAfterInit = 0x037F;

// The profile chosen for the run.
MachineProfile g_profile = MachineProfile::kAuto;
// The modelled 32-bit flags register of a profile.
uint32_t g_model_eflags = kReservedBit1 | kInterruptFlag;

#if defined(__x86_64__)
constexpr bool kNative = true;
#else
constexpr bool kNative = false;
#endif

bool Native() { return kNative && g_profile == MachineProfile::kAuto; }

// The profile that answers: the chosen one, or a 486 for `auto` off x86-64.
MachineProfile Model() {
  return g_profile == MachineProfile::kAuto ? MachineProfile::k486 : g_profile;
}

bool ModelHasCoprocessor() {
  MachineProfile m = Model();
  return m == MachineProfile::k286 || m == MachineProfile::k386 || m == MachineProfile::k486;
}

// What the modelled processor keeps of a value written to its flags.
uint32_t ModelKeeps(uint32_t value) {
  value |= kReservedBit1;
  switch (Model()) {
    case MachineProfile::k8086:
      return (value & 0xFFFF) | kFlagsHighNibble;      // bits 12 to 15 always read 1
    case MachineProfile::k286: return value & 0x0FFF;  // real mode: bits 12 to 15 always read 0
    case MachineProfile::k386:
    case MachineProfile::k386sx:
      return value & ~(kAlignmentCheck | kFlagsBit15);  // no alignment check flag
    default: return value & ~kFlagsBit15;
  }
}

#if defined(__x86_64__)
// Writes value into the low bits of RFLAGS selected by mask (the trap flag is
// never written), reads RFLAGS back and restores the host's flags, all in one
// sequence. The red zone below the stack pointer is stepped over first.
uint64_t NativeWriteRead(uint64_t value, uint64_t mask) {
  mask &= ~static_cast<uint64_t>(kTrapFlag);
  uint64_t result;
  __asm__ volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"  // the host's flags
      "mov (%%rsp), %%rax\n\t"
      "and %2, %%rdx\n\t"  // value & mask
      "not %2\n\t"
      "and %2, %%rax\n\t"  // host & ~mask
      "or %%rdx, %%rax\n\t"
      "push %%rax\n\t"
      "popfq\n\t"  // the new flags
      "pushfq\n\t"
      "pop %%rax\n\t"  // read back
      "popfq\n\t"      // the host's flags again
      "lea 128(%%rsp), %%rsp\n\t"
      : "=&a"(result), "+d"(value), "+r"(mask)
      :
      : "cc", "memory");
  return result;
}

uint64_t NativeRead() {
  uint64_t flags;
  __asm__ volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"
      "pop %0\n\t"
      "lea 128(%%rsp), %%rsp\n\t"
      : "=r"(flags)
      :
      : "memory");
  return flags;
}

void NativeFpuInit() {
  uint16_t host_control;
  __asm__ volatile("fnstcw %0" : "=m"(host_control));
  __asm__ volatile("fninit" ::: "memory");
  __asm__ volatile("fldcw %0" : : "m"(host_control));
}

uint16_t NativeFpuStatus() {
  uint16_t word;
  __asm__ volatile("fnstsw %0" : "=m"(word));
  return word;
}

uint16_t NativeFpuControl() {
  uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}
#else
uint64_t NativeWriteRead(uint64_t value, uint64_t) { return value; }
uint64_t NativeRead() { return 0; }
void NativeFpuInit() {}
uint16_t NativeFpuStatus() { return kFpuStatusAfterInit; }
uint16_t NativeFpuControl() { return kFpuControlAfterInit; }
#endif

}  // namespace

void set_machine_profile(MachineProfile profile) {
  g_profile = profile;
  g_model_eflags = ModelKeeps(kReservedBit1 | kInterruptFlag);
}

bool parse_machine_profile(const char* name, MachineProfile* profile) {
  static const struct {
    const char* name;
    MachineProfile profile;
  } kNames[] = {{"auto", MachineProfile::kAuto},   {"8086", MachineProfile::k8086},
                {"286", MachineProfile::k286},     {"386", MachineProfile::k386},
                {"386sx", MachineProfile::k386sx}, {"486", MachineProfile::k486},
                {"486sx", MachineProfile::k486sx}};
  if (name == nullptr) return false;
  for (const auto& entry : kNames) {
    if (std::strcmp(name, entry.name) == 0) {
      if (profile != nullptr) *profile = entry.profile;
      return true;
    }
  }
  return false;
}

namespace cpu {

uint16_t read_flags() {
  if (Native()) return static_cast<uint16_t>(NativeRead());
  return static_cast<uint16_t>(ModelKeeps(g_model_eflags));
}

uint16_t write_read_flags(uint16_t value) {
  if (Native()) return static_cast<uint16_t>(NativeWriteRead(value, 0xFFFF));
  g_model_eflags = ModelKeeps((g_model_eflags & 0xFFFF0000u) | value);
  return static_cast<uint16_t>(g_model_eflags);
}

uint32_t read_eflags() {
  if (Native()) return static_cast<uint32_t>(NativeRead());
  return ModelKeeps(g_model_eflags);
}

uint32_t write_read_eflags(uint32_t value) {
  if (Native()) return static_cast<uint32_t>(NativeWriteRead(value, 0xFFFFFFFFu));
  g_model_eflags = ModelKeeps(value);
  return g_model_eflags;
}

void write_eflags(uint32_t value) {
  // Natively the host's flags are back before this returns: nothing remains.
  if (Native()) {
    NativeWriteRead(value, 0xFFFFFFFFu);
    return;
  }
  g_model_eflags = ModelKeeps(value);
}

void fpu_init_nowait() {
  if (Native()) NativeFpuInit();
}

void fpu_store_status_nowait(uint16_t* word) {
  if (word == nullptr) return;
  if (Native())
    *word = NativeFpuStatus();
  else if (ModelHasCoprocessor())
    *word = kFpuStatusAfterInit;
}

void fpu_store_control_nowait(uint16_t* word) {
  if (word == nullptr) return;
  if (Native())
    *word = NativeFpuControl();
  else if (ModelHasCoprocessor())
    *word = kFpuControlAfterInit;
}

}  // namespace cpu
}  // namespace dos
