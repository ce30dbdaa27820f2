// The processor primitives that the CPU and coprocessor detection runs: the
// flags register and the no-wait x87 stores. They execute natively on an
// x86-64 host (every flag they change is restored before they return) or are
// answered by the machine profile chosen with --machine.
#pragma once
#include <cstdint>

namespace dos {

enum class MachineProfile { kAuto, k8086, k286, k386, k386sx, k486, k486sx };

void set_machine_profile(MachineProfile profile);
// "auto", "8086", "286", "386", "386sx", "486", "486sx"; false for others.
bool parse_machine_profile(const char* name, MachineProfile* profile);

namespace cpu {

uint16_t read_flags();                          // 16-bit FLAGS
uint16_t write_read_flags(uint16_t value);      // write FLAGS, read them back
uint32_t read_eflags();                         // 32-bit EFLAGS
uint32_t write_read_eflags(uint32_t value);     // write EFLAGS, read them back
void write_eflags(uint32_t value);              // write EFLAGS
void fpu_init_nowait();                         // FNINIT
void fpu_store_status_nowait(uint16_t* word);   // FNSTSW: stores nothing without a coprocessor
void fpu_store_control_nowait(uint16_t* word);  // FNSTCW: stores nothing without a coprocessor

}  // namespace cpu
}  // namespace dos
